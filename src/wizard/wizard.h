#pragma once
// The drawing wizard: its input record, the presets and the generator that
// lays out and colours a drawing from that input.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace tolvane {

// Stored as its number in WizardInput::diagram_type.
enum class WizardDiagramType : uint8_t {
    BusinessFlow = 0,
    OrgChart = 1,
    Network = 2,
    Brainstorm = 3,
    DecisionFlow = 4,
};
inline constexpr int kWizardDiagramTypeCount = 5;

// Stored as its number in WizardInput::color_scheme.
enum class WizardColorScheme : uint8_t {
    CorporateBlue = 0,
    EmeraldGreen = 1,
    WarmSunset = 2,
    SakuraPastel = 3,
    ModernMonochrome = 4,
};
inline constexpr int kWizardColorSchemeCount = 5;

// The six colours each scheme gives, in table order.
enum class WizardColorRole : uint8_t {
    Text = 0,
    Stroke = 1,
    Fill = 2,
    AccentFill = 3,
    AccentStroke = 4,
    AccentText = 5,
};

struct WizardInput {
    std::string title;         // as typed; page name, and with ".vsdx" the drawing title
    std::string lines;         // one item per line, "\n" (optionally "\r\n") separated
    uint8_t orientation = 0;   // BusinessFlow only: 0 top to bottom, 1 left to right
    uint8_t step = 0;          // wizard page shown, 0-2
    uint8_t diagram_type = 0;  // a WizardDiagramType
    uint8_t color_scheme = 0;  // a WizardColorScheme
    bool operator==(const WizardInput&) const = default;
};

// The BusinessFlow preset with every number 0.
WizardInput default_wizard_input();

// Sets the type and replaces title and lines with that type's preset;
// orientation, step and color_scheme are kept.
void apply_wizard_preset(WizardInput& input, WizardDiagramType type);

// A type's preset title and its sample lines joined with "\n" (no final break).
// A number outside 0-4 is read as BusinessFlow.
std::string_view wizard_preset_title(WizardDiagramType type);
std::string wizard_sample_lines(WizardDiagramType type);

// The item texts the generator uses: lines split at "\n", trimmed of Unicode
// white space, empty ones dropped; the three "ステップ" texts when none remain.
std::vector<std::string> prepare_wizard_items(std::string_view lines);

// Colour of one role in one scheme (opaque). A number outside 0-4 is read as
// CorporateBlue.
ColorRgba wizard_scheme_color(WizardColorScheme scheme, WizardColorRole role);

// Recolours every shape and connector of the page with the scheme: accent kinds
// (Diamond, StarBadge, Decision, Terminator) take the accent colours, TextOnly
// only the text colour, others fill/stroke/text; connectors take the stroke.
void apply_color_scheme(DiagramPage& page, WizardColorScheme scheme);

// Builds a new one-page drawing from the input. Pure; cannot fail.
DiagramDocument generate_wizard_diagram(const WizardInput& input);

}  // namespace tolvane
