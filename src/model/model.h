#pragma once
// The drawing records and their enumerations.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

enum class ShapeKind : uint8_t {
    Rectangle, RoundedRect, Ellipse, Diamond, Triangle, Parallelogram, Hexagon, Callout, StarBadge,
    TextOnly, Process, Decision, Terminator, DataIo, Database, Document, Subprocess, Server, Cloud,
    Router, PcClient, Firewall, UserActor, ClassNode, ComponentBox, PackageFolder,
};
inline constexpr int kShapeKindCount = 26;

enum class PortSide : uint8_t { Top, Right, Bottom, Left, Center };
enum class ConnectorRouting : uint8_t { Orthogonal, Straight, Curved };
enum class ArrowStyle : uint8_t { StandardEnd, OpenEnd, DiamondEnd, BothEnds, NoArrow };
enum class ShadowStyle : uint8_t { Dropped, Flat };
enum class DashStyle : uint8_t { Solid, Dashed };
enum class PageSize : uint8_t { A4Landscape, A4Portrait, FhdCanvas, LargeArchitecture };

struct ColorRgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const ColorRgba&) const = default;
};

struct DiagramShape {
    uint64_t id = 0;
    ShapeKind kind = ShapeKind::Rectangle;
    float x = 0, y = 0;
    float width = 0, height = 0;
    std::string text;
    ColorRgba fill_color;
    ColorRgba stroke_color;
    ColorRgba text_color;
    float stroke_width = 0;
    float font_size = 0;
    ShadowStyle shadow = ShadowStyle::Dropped;
    DashStyle dash = DashStyle::Solid;
    bool operator==(const DiagramShape&) const = default;
};

struct DiagramConnector {
    uint64_t id = 0;
    uint64_t from_shape_id = 0;
    PortSide from_port = PortSide::Top;
    uint64_t to_shape_id = 0;
    PortSide to_port = PortSide::Top;
    std::string label;
    ConnectorRouting routing = ConnectorRouting::Orthogonal;
    ArrowStyle arrow = ArrowStyle::StandardEnd;
    ColorRgba stroke_color;
    float stroke_width = 0;
    DashStyle dash = DashStyle::Solid;
    bool operator==(const DiagramConnector&) const = default;
};

// Names a page's state for what is kept of it between frames (the canvas's index): a value no
// other page holds and no earlier state of this one held. A page takes a new one when marked
// changed (current_page_mut and the canvas's own edits do) and when it is copied or moved on its
// own, so a copy, an undo snapshot put back or a page loaded never passes for the page last
// drawn (a list of pages moved whole hands over the pages themselves, values and all). It takes
// no part in comparing pages.
class PageRevision {
public:
    PageRevision() noexcept : value_(next()) {}
    PageRevision(const PageRevision&) noexcept : value_(next()) {}
    PageRevision& operator=(const PageRevision&) noexcept {
        value_ = next();
        return *this;
    }
    uint64_t value() const { return value_; }
    void mark_changed() noexcept { value_ = next(); }
    bool operator==(const PageRevision&) const { return true; }

private:
    static uint64_t next() noexcept;
    uint64_t value_;
};

struct DiagramPage {
    std::string name;
    PageSize page_size = PageSize::A4Landscape;
    std::vector<DiagramShape> shapes;
    std::vector<DiagramConnector> connectors;
    PageRevision revision;
    bool operator==(const DiagramPage&) const = default;
};

struct DiagramDocument {
    std::string title;
    std::vector<DiagramPage> pages;
    uint64_t active_page = 0;
    uint64_t next_id = 0;
    bool operator==(const DiagramDocument&) const = default;
};

struct PageDimensions {
    float width, height;
};
// Width and height of a paper size in document units.
PageDimensions page_dimensions(PageSize size);

// The kind's default size and colours, a 2 px solid stroke, 14 pt text and a drop shadow.
DiagramShape new_shape(uint64_t id, ShapeKind kind, float x, float y, std::string text);
// The editor's own connector: unlabelled, orthogonal, arrow at the end, #285EA8, 2 px, solid.
DiagramConnector new_connector(uint64_t id, uint64_t from_shape, PortSide from_port, uint64_t to_shape,
                               PortSide to_port);
DiagramPage default_page();
DiagramDocument new_document();
// The active page (a default one added to a document without pages), marked changed: for a
// caller about to change it.
DiagramPage& current_page_mut(DiagramDocument& doc);
// The same, not marked: for a caller that marks its own changes (the canvas).
DiagramPage& current_page_unmarked(DiagramDocument& doc);
// The active page for reading, or null when the document has none.
const DiagramPage* current_page(const DiagramDocument& doc);

std::string_view shape_default_text(ShapeKind kind);
std::string_view shape_display_name(ShapeKind kind);

std::string color_to_hex(ColorRgba c);
std::optional<ColorRgba> parse_hex_color(std::string_view text);

// Dear ImGui takes straight-alpha colours, so these copy the four bytes.
// The GUI colour is Dear ImGui's packed IM_COL32 layout (red in the lowest byte).
uint32_t to_gui_color(ColorRgba c);
ColorRgba from_gui_color(uint32_t packed);

// Removes Unicode White_Space from both ends of a UTF-8 text.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace tolvane
