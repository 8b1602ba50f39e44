#pragma once
// How "Run GR" starts the game, which is a Windows program: through the system, which starts
// it on Windows and wherever a program is registered for it; else through wine when wine is
// on the PATH; else not at all, and the status line says why.

namespace mc {

enum class GameStarter { System, Wine, Nothing };

inline constexpr const char* kWineProgram = "wine";
inline constexpr const char* kNoGameStarter =
    "Run GR: nothing here can start a Windows program (GeneRally.exe); install wine";

GameStarter chooseGameStarter(bool systemOpensIt, bool wineOnPath);

} // namespace mc
