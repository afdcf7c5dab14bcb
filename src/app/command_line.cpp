/*
 * Turns the arguments into an AppOptions, or into no options and the exit code the process should
 * end with. CLI11 checks single values and simple pairs of options while parsing; rules that
 * depend on the run mode follow once that mode is known. Overrides of the service settings are
 * copied into the config last, and only where given.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace dh {

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    // The options below are bound to fields of `o`, which parse() writes directly; a field whose
    // option is not given keeps its AppOptions default.
    AppOptions o;
    CLI::App cli{"Dead Heat: an arcade racing game."};

    bool offscreen = false, headless = false;
    auto* offscreenFlag =
        cli.add_flag("--offscreen", offscreen, "Render without a display (SDL offscreen video with EGL)");
    auto* headlessFlag = cli.add_flag("--headless", headless, "Run the game with no renderer at all");
    // With both flags refused together, the order in which they are tested for the run mode below
    // makes no difference.
    offscreenFlag->excludes(headlessFlag);
    cli.add_option("--width", o.width, "Window or frame width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Window or frame height in pixels")->check(CLI::Range(64, 8192));
    cli.add_flag("--fullscreen", o.fullscreen, "Start fullscreen (F11 toggles)");
    cli.add_flag("--overlay", o.overlay, "Show the developer overlay from the start (F1 toggles)");
    cli.add_flag("--mute", o.mute, "No sound");

    auto* screenshotOpt = cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds");
    auto* atOpt = cli.add_option("--at", o.at, "Game time in seconds at which to take the screenshot and quit")
                      ->check(CLI::Range(0.0, 1.0e6));
    // This works one way only: --screenshot without --at is an error, while --at alone is
    // accepted.
    screenshotOpt->needs(atOpt);
    screenshotOpt->excludes(headlessFlag);
    cli.add_option("--script", o.script, "Automation: a file of JSON lines (offscreen or headless)")
                          ->check(CLI::ExistingFile);
    cli.add_option("--scene", o.scene, "Scene to open at start");
    cli.add_option("--seed", o.seed, "Random seed of the game world");

    std::string server, storePage, adUnit;
    auto* serverOpt = cli.add_option("--server", server, "Game server base URL (default: start one in this process)");
    auto* storeOpt = cli.add_option("--store-page", storePage, "Store page URL");
    auto* adOpt = cli.add_option("--ad-unit", adUnit, "Rewarded advertisement unit id");
    cli.add_option("--config", o.configFile, "Config file (JSON) with ServiceBaseUrl, StorePageUrl, RewardedAdUnitId");

    // Development.
    cli.add_option("--race", o.race, "Build track N and race it at once (headless: print the finishing order; --script drives it)")
        ->check(CLI::Range(0, 29));
    cli.add_flag("--autopilot", o.autopilot, "The computer driver drives the player's car");
    cli.add_option("--msaa", o.msaa, "Multisample anti-aliasing of the 3D pass: samples, 0 = none (default 4, none in software GL)")
        ->check(CLI::Range(0, 16));
    cli.add_option("--benchmark-frames", o.benchmarkFrames,
                   "With --race N (offscreen or in a window): render N frames of the race as fast as they go, print fps "
                   "and frame times")
        ->check(CLI::Range(1, 1000000));

    cli.add_option("--track-pictures", o.trackPictures,
                   "With --offscreen: render the picture of every track into this folder (kept ones are checked and "
                   "reused), print what each cost, and quit");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help, with exit code 0. exit() prints the help or the error
        // message and returns the code; 0 is kept and every other code becomes 2, the same as for
        // the checks below.
        const int code = cli.exit(e);
        return ParsedCommandLine{std::nullopt, code == 0 ? 0 : 2};
    }
    o.mode = offscreen ? RunMode::Offscreen : headless ? RunMode::Headless : RunMode::Window;
    // The default mode is a window, so --script needs one of the two mode flags spelled out.
    if (!o.script.empty() && o.mode == RunMode::Window) {
        std::fprintf(stderr, "--script runs with --offscreen or --headless\n");
        return ParsedCommandLine{std::nullopt, 2};
    }
    if (o.fullscreen && o.mode != RunMode::Window) {
        std::fprintf(stderr, "--fullscreen applies to a window only\n");
        return ParsedCommandLine{std::nullopt, 2};
    }
    // Both halves are needed: frames can be timed only with a renderer, and only when a race was
    // asked for.
    if (o.benchmarkFrames > 0 && (o.mode == RunMode::Headless || !o.race)) {
        std::fprintf(stderr, "--benchmark-frames runs with --race N, offscreen or in a window\n");
        return ParsedCommandLine{std::nullopt, 2};
    }
    if (!o.trackPictures.empty() && o.mode != RunMode::Offscreen) {
        std::fprintf(stderr, "--track-pictures runs with --offscreen\n");
        return ParsedCommandLine{std::nullopt, 2};
    }
    // An option converts to true when it appeared on the command line. Testing that, not the
    // string, leaves the config's own value in place when the option is absent.
    if (*serverOpt) o.config.ServiceBaseUrl = server;
    if (*storeOpt) o.config.StorePageUrl = storePage;
    if (*adOpt) o.config.RewardedAdUnitId = adUnit;
    return ParsedCommandLine{o, 0};
}

}  // namespace dh
