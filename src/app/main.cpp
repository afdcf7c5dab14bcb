/*
 * Exits with the parser's own code when it yields no options; otherwise runs the game.
 */
#include "app/command_line.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
    const dh::ParsedCommandLine parsed = dh::parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    dh::GameApp app(*parsed.options);
    return app.run();
}
