#pragma once
// Reading one Visio page part back into a page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model/read_budget.h"

namespace tolvane {

// What one outer Shape element holds before it becomes a shape or a connector.
struct ShapeRecord {
    uint64_t id = 0;  // 0 without an ID attribute, 1 when it does not read
    std::string name;
    std::string text;  // text runs joined with line feeds
    // Each Cell's N and V (only the names the conversion reads); a later cell of the same N
    // replaces the value in place.
    std::vector<std::pair<std::string, std::string>> cells;
    void set_cell(std::string_view n, std::string_view v);
    const std::string* cell(std::string_view n) const;
};

struct ConnectEnds {
    std::optional<uint64_t> begin, end;
};
using ConnectMap = std::unordered_map<uint64_t, ConnectEnds>;

// Rebuilds the page from a page part; never fails. highest_id is raised to every ID of a
// closed Shape element. Each closed Shape is taken from the budget's items, each Connect
// element from its Connect records; past either the reading stops and budget.exceeded() tells so.
DiagramPage parse_page_xml(std::string_view content, std::string_view page_name, float page_height,
                           uint64_t& highest_id, ReadBudget& budget);
DiagramPage parse_page_xml(std::string_view content, std::string_view page_name, float page_height,
                           uint64_t& highest_id);  // with a budget of its own

// One Connect element (its raw attributes) glued into the map.
void parse_connect(std::string_view attrs, ConnectMap& connects);

// An unsigned decimal: an optional '+', then digits only, no overflow.
std::optional<uint64_t> parse_unsigned(std::string_view text);

// A decimal floating-point number: optional sign, fraction and exponent, no blanks.
std::optional<float> parse_decimal(std::string_view text);

}  // namespace tolvane
