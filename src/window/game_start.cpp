/*
 * Picks the game's starter by priority: wine counts only when the system cannot open it.
 */
#include "window/game_start.h"

namespace mc {

GameStarter chooseGameStarter(bool systemOpensIt, bool wineOnPath) {
    if (systemOpensIt)
        return GameStarter::System;
    return wineOnPath ? GameStarter::Wine : GameStarter::Nothing;
}

} // namespace mc
