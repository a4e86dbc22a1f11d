#pragma once

#include <span>

// Texts and pictures of the five help dialogs (frmDuvida<N>).
namespace catalogue {

struct HelpTopic {
    int hazard;                            // 1, 2, 10, 11 or 15
    const char *title;                     // window title
    const char *text;                      // Label2, exactly as shown
    int clientHeightTwips;                 // 5805, or 5745 for hazards 10 and 15
    std::span<const char *const> pictures; // resource paths, left to right
};

std::span<const HelpTopic> helpTopics();
// The topic of a hazard, or nullptr when the hazard offers no help.
const HelpTopic *helpTopic(int hazard);

} // namespace catalogue
