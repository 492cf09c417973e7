#pragma once

#include <span>
#include <string_view>

namespace uhr {

// What a pointer moving over a control writes into the help line Erklaer.
enum class HelpAction {
    Text,   // the entry's fixed text (the empty text clears the line)
    Uptime, // ComputerZeit: the uptime, and the switch-on time into lblInfo2
    Folder, // the text with "%1" as the folder the list goes into
};

struct HelpEntry {
    std::string_view control; // the control's name; "frmZeit" is the window's free area
    HelpAction action;
    std::string_view text; // UTF-8
};

// The fourteen controls and areas that explain themselves, in the order of the help table.
[[nodiscard]] std::span<const HelpEntry> HelpTexts();

// The entry of a control, or nullptr when pointing at it leaves the help line as it is.
[[nodiscard]] const HelpEntry* HelpFor(std::string_view control);

} // namespace uhr
