// The system-screen commands: the quit question, the name entry and the web link.
#include "screens/screens_cmd.h"

#include "platform/plat_services.h"
#include "screens/config.h"
#include "screens/save.h"
#include "screens/system.h"
#include "screens/system_panel.h"

CommandResult CmdExitGame(CommandRecord&) {
    SaveGame(0);
    AskPanel(PanelQuestion(kDialogQuit), kDialogQuit);
    return kCmdYield;
}

CommandResult CmdSetName(CommandRecord&) {
    AskPanel(PanelQuestion(kDialogTextInput), kDialogTextInput);
    return kCmdYield;
}

CommandResult CmdWeb(CommandRecord& r) {
    const std::string address = CommandReadString(r);
    if (r.bad) return kCmdBad;
    // The browser opens beside the game: a full-screen display would hide it.
    if (Setting(kSettingDisplayMode) != 0) SetDisplayMode(0);
    if (!address.empty()) PlatOpenWebAddress(address); // a refused address opens nothing
    return kCmdYield;
}
