#pragma once
// Large drawings of the kind users make, built in code: one page of shapes in a grid with short
// Japanese texts, each joined by connectors to its right and its lower neighbour. Shared by the
// round trip at the reader's bound and the large-drawing benchmark.
#include <cstdint>
#include <string>

#include "model/model.h"

namespace tolvane::testing {

// A drawing of exactly `items` pages, shapes and connectors (one page, a third shapes, the rest
// connectors; at least 2 items).
inline DiagramDocument large_drawing(uint64_t items) {
    constexpr uint64_t kColumns = 1000;
    DiagramDocument doc = new_document();
    DiagramPage& page = doc.pages[0];
    page.page_size = PageSize::LargeArchitecture;
    const uint64_t shapes = (items + 1) / 3, connectors = items - 1 - shapes;
    page.shapes.reserve(shapes);
    page.connectors.reserve(connectors);
    static constexpr ShapeKind kKinds[] = {ShapeKind::Process, ShapeKind::Decision, ShapeKind::Terminator,
                                           ShapeKind::Database, ShapeKind::Document, ShapeKind::Cloud};
    for (uint64_t i = 0; i < shapes; ++i) {
        const ShapeKind kind = kKinds[i % 6];
        page.shapes.push_back(new_shape(i + 1, kind, float(i % kColumns) * 180.0f, float(i / kColumns) * 120.0f,
                                        (i % 3 == 0 ? "工程 " : i % 3 == 1 ? "確認 ※" : "髙﨑 ") + std::to_string(i + 1)));
    }
    for (uint64_t k = 0; k < connectors; ++k) {
        const uint64_t from = (k / 2) % shapes;
        const bool right = k % 2 == 0;
        DiagramConnector c;
        c.id = shapes + 1 + k;
        c.from_shape_id = from + 1;
        c.from_port = right ? PortSide::Right : PortSide::Bottom;
        c.to_shape_id = (from + (right ? 1 : kColumns)) % shapes + 1;
        c.to_port = right ? PortSide::Left : PortSide::Top;
        c.label = k % 4 == 0 ? "はい" : k % 4 == 2 ? "次へ" : "";
        c.routing = ConnectorRouting::Orthogonal;
        c.arrow = ArrowStyle::StandardEnd;
        c.stroke_color = {0x28, 0x5E, 0xA8, 255};
        c.stroke_width = 2.0f;
        page.connectors.push_back(std::move(c));
    }
    doc.next_id = shapes + connectors + 1;
    return doc;
}

// The package with its model part renamed, as if it had none: the reader rebuilds the drawing
// from the page parts.
inline std::string without_model_part(std::string package) {
    const std::string name = "visio/tolvane_model.json", other = "visio/tolvane_model.jsoX";
    for (size_t at = package.find(name); at != std::string::npos; at = package.find(name, at + 1))
        package.replace(at, name.size(), other);
    return package;
}

}  // namespace tolvane::testing
