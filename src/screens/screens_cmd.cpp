// System-screen commands: the rows of the interpreter's command table whose effects belong to
// the save data and the system screens.
#include "screens/screens_cmd.h"

#include <cctype>

#include "platform/plat_services.h"
#include "screens/config.h"
#include "screens/save.h"
#include "screens/save_screen.h"
#include "screens/system.h"
#include "screens/system_panel.h"
#include "script/script.h"

// GAMECLR: the persistent flag E999 marks the game as cleared (for every saved game alike), and
// it is on disk at once (system data only), so a crash or a closed window after the ending
// cannot lose it.
CommandResult CmdGameClear(CommandRecord&) {
    WriteVariable(kVarBaseE + 999, 1);
    SaveGame(0);
    return kCmdComplete;
}

// EXITGAME: the system data is written before the player is asked whether to quit.
CommandResult CmdExitGame(CommandRecord&) {
    SaveGame(0);
    AskPanel(PanelQuestion(kDialogQuit), kDialogQuit);
    return kCmdYield;
}

CommandResult CmdSetName(CommandRecord&) {
    AskPanel(PanelQuestion(kDialogTextInput), kDialogTextInput);
    return kCmdYield;
}

std::string WebAddress(const std::string& written) {
    size_t letters = 0;
    while (letters < written.size() && std::isalpha(static_cast<unsigned char>(written[letters])))
        letters++;
    const bool hasScheme = letters > 0 && letters < written.size() && written[letters] == ':';
    return hasScheme ? written : "https://" + written;
}

CommandResult CmdWeb(CommandRecord& r) {
    const std::string address = CommandReadString(r);
    if (r.bad) return kCmdBad;
    // The browser opens beside the game: a full-screen display would hide it.
    if (Setting(kSettingDisplayMode) != 0) SetDisplayMode(0);
    if (!address.empty()) PlatOpenWebAddress(WebAddress(address)); // a refused address opens nothing
    return kCmdYield;
}

// LOAD: the load screen; the script goes on after it once the screen closes without a load.
CommandResult CmdLoad(CommandRecord&) {
    OpenSaveLoad(kSaveLoadModeLoad);
    return kCmdYield;
}
