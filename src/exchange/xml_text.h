#pragma once
// Entity escaping shared by the writers and the readers.
#include <string>
#include <string_view>

namespace tolvane {

// Replaces & < > " ' by their five entities (ampersands first) and each character XML 1.0
// does not allow (the C0 controls but tab, line feed and carriage return; U+FFFE, U+FFFF)
// by U+FFFD, so every part stays well-formed; everything else passes.
std::string xml_escape(std::string_view text);

// The reverse for the five entities only: &lt; &gt; &quot; &apos; and last &amp;, so an
// escaped reference decodes once. Numeric references and other entities stay as written.
std::string xml_unescape(std::string_view text);

}  // namespace tolvane
