#pragma once
// The engine's options as both front ends offer them (UCI "setoption", xboard
// "feature option=" and "option NAME=VALUE"): one list, one validation, one
// way to apply a change to the engine.

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/Engine.h"

class EngineOptions {
public:
    enum class Kind { Spin, Check, String, Button };
    struct Option {
        const char* name;
        Kind kind;
        int min = 0, max = 0;  // spin
        // Only for UCI: the protocol's own names (UCI_...), and what xboard
        // has commands of its own for (pondering: hard and easy).
        bool uciOnly = false;
        bool xboardOnly = false;  // xboard's names for what UCI has its own names for
    };
    static constexpr int MAX_HASH_MB = 65536;
    static constexpr int MAX_LINES = 32;

    // The options of `engine` (which must outlive this), their values those it has now.
    explicit EngineOptions(Engine& engine);

    // Every option, in the order the front ends list them.
    static const std::vector<Option>& all();
    static const Option* find(const std::string& name);  // any case, or null
    // The option's value as text: a number, "true"/"false", a path; empty for a button.
    std::string value(const Option& o) const;

    // Sets `name` (any case) to `value`; a button takes none. False, with
    // `error` a reason a user can read and nothing changed, when the option
    // is unknown or the value is not one it takes. Lines the change itself
    // writes (the book's loading line, a table that does not fit) go to
    // `out`, and the reasons a book cannot be read to `err`.
    bool set(const std::string& name, const std::string& value, std::string& error, std::ostream& out,
             std::ostream& err);

    // Values the front ends use when they set up a think.
    int lines() const { return multiPV; }
    bool analyseMode() const { return analysis; }

    // Megabytes (at least 1, rounded) a table of `positions` takes.
    static int megabytesFor(int positions);

private:
    // set() for a spin and for a check option, the value not empty.
    bool setSpin(const Option& o, const std::string& value, std::string& error, std::ostream& out);
    bool setCheck(const Option& o, const std::string& value, std::string& error, std::ostream& out, std::ostream& err);

    Engine& engine;
    int hashMb;
    int multiPV = 1;
    bool ponderOn = false;
    bool analysis = false;
};
