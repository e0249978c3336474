#pragma once
// The engine process behind its front ends: the engine's start-up lines, then
// the xboard front end, or the UCI front end when the first line read is
// "uci". `ics` is the -ics start of the xboard front end. Ends the process
// with the front end's status.

[[noreturn]] void runEngine(bool ics);
