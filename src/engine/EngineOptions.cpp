// EngineOptions: the options' list, values and changes. Declared in engine/EngineOptions.h.

#include "engine/EngineOptions.h"

#include <cmath>
#include <cstdint>
#include <iostream>

#include "core/Numbers.h"
#include "search/SearchTables.h"

namespace {

// Being 64-bit, it keeps byte arithmetic out of int: the largest Hash, 65536 MB, is 2^36 bytes.
constexpr int64_t MB = 1024 * 1024;

// Works on its own copy and folds ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// "true" or "false" in any case.
bool parseCheck(const std::string& s, bool& out) {
    // `out` is written only once the text has matched, so a rejected value leaves the caller's
    // flag as it was.
    const std::string l = lower(s);
    if (l != "true" && l != "false") return false;
    out = l == "true";
    return true;
}

}  // namespace

// The table is known to the engine in positions, so the megabytes are worked out once here;
// afterwards a successful Hash change replaces them.
EngineOptions::EngineOptions(Engine& e) : engine(e), hashMb(megabytesFor(e.settings().hashsize)) {}

const std::vector<EngineOptions::Option>& EngineOptions::all() {
    // value(), setSpin() and setCheck() compare against these exact spellings, so a renamed or
    // added option needs its branch there too. The list is built once, on the first call, and
    // lives until exit.
    static const std::vector<Option> options = {
        {"Hash", Kind::Spin, 1, MAX_HASH_MB},
        {"Clear Hash", Kind::Button},
        {"Contempt", Kind::Spin, -1000, 1000},
        {"OwnBook", Kind::Check},
        {"BookFile", Kind::String},
        {"Ponder", Kind::Check, 0, 0, true},
        {"Threads", Kind::Spin, 1, Settings::MAX_THREADS},
        {"UseNullMove", Kind::Check},
        {"UseFutility", Kind::Check},
        {"UseLMR", Kind::Check},
        {"MultiPV", Kind::Spin, 1, MAX_LINES},
        {"UCI_AnalyseMode", Kind::Check, 0, 0, true},
        {"UCI_LimitStrength", Kind::Check, 0, 0, true},
        {"UCI_Elo", Kind::Spin, Settings::MIN_ELO, Settings::FULL_ELO, true},
        {"LimitStrength", Kind::Check, 0, 0, false, true},
        {"Elo", Kind::Spin, Settings::MIN_ELO, Settings::FULL_ELO, false, true},
    };
    return options;
}

// Both sides are lowered before comparing. The pointer returned is into the static list, so it
// stays valid.
const EngineOptions::Option* EngineOptions::find(const std::string& name) {
    const std::string key = lower(name);
    for (const Option& o : all())
        if (lower(o.name) == key) return &o;
    return nullptr;
}

std::string EngineOptions::value(const Option& o) const {
    const Settings& s = engine.settings();
    const auto check = [](bool b) { return std::string(b ? "true" : "false"); };
    // As a std::string, == compares the characters; on the bare const char* it would compare
    // addresses.
    const std::string name = o.name;
    if (name == "Hash") return std::to_string(hashMb);
    // Contempt is held as a float in hundredths of the option's unit, 25 being 0.25. Rounding
    // matters because a product just under a whole number would lose one if truncated.
    if (name == "Contempt") return std::to_string(static_cast<int>(std::lround(s.contempt * 100.0f)));
    if (name == "OwnBook") return check(s.useBook);
    if (name == "BookFile") return s.book;
    if (name == "Ponder") return check(ponderOn);
    // Asked of the engine, because the settings' thread value is only the starting count.
    if (name == "Threads") return std::to_string(engine.threads());
    if (name == "UseNullMove") return check(s.useNullMove);
    if (name == "UseFutility") return check(s.useFutility);
    if (name == "UseLMR") return check(s.useLMR);
    if (name == "MultiPV") return std::to_string(multiPV);
    if (name == "UCI_AnalyseMode") return check(analysis);
    if (name == "UCI_LimitStrength" || name == "LimitStrength") return check(s.limitStrength);
    if (name == "UCI_Elo" || name == "Elo") return std::to_string(s.elo);
    return "";
}

bool EngineOptions::set(const std::string& name, const std::string& value, std::string& error, std::ostream& out,
                        std::ostream& err) {
    const Option* o = find(name);
    if (!o) {
        error = "no such option";
        return false;
    }
    // Handled before the empty check, since a button comes without a value; one given anyway is
    // ignored.
    if (o->kind == Kind::Button) {
        engine.clearTable();
        return true;
    }
    if (value.empty()) {
        error = "a value is needed";
        return false;
    }
    if (o->kind == Kind::Spin) return setSpin(*o, value, error, out);
    if (o->kind == Kind::String) {  // BookFile
        if (!engine.loadBook(value, out, err)) {
            error = "cannot read the book " + value;
            return false;
        }
        return true;
    }
    return setCheck(*o, value, error, out, err);
}

bool EngineOptions::setSpin(const Option& o, const std::string& value, std::string& error, std::ostream& out) {
    const std::string key = o.name;
    // The engine's settings are read-only from here, so a copy is edited and handed back whole
    // through configure(), the other fields unchanged.
    Settings s = engine.settings();
    int n = 0;
    // The limits are inclusive, and n is compared only after the text has parsed. For Hash, "0"
    // fails with "0" is not a size from 1 to 65536 MB.
    if (!parseInt(value, n) || n < o.min || n > o.max) {
        const std::string range = std::to_string(o.min) + " to " + std::to_string(o.max);
        error = "\"" + value + "\" is not " +
                (key == "Hash"       ? "a size from " + range + " MB"
                 : key == "Threads"  ? "a count from " + range
                 : key == "Contempt" ? "a value from " + range + " centipawns"
                                     : "a number from " + range);
        return false;
    }
    if (key == "Hash") {
        engine.resizeTable(Engine::tablePositionsFor(n), out);
        hashMb = n;
    } else if (key == "Threads") {
        engine.setThreads(n);
    } else if (key == "Contempt") {
        s.contempt = static_cast<float>(n) / 100.0f;
        engine.configure(s);
    } else if (key == "MultiPV") {
        // Kept here and not passed to the engine; front ends fetch it with lines() when setting up
        // a think.
        multiPV = n;
    } else if (key == "UCI_Elo" || key == "Elo") {
        // Both names write one field, so a change under either shows under both.
        s.elo = n;
        engine.configure(s);
    }
    return true;
}

bool EngineOptions::setCheck(const Option& o, const std::string& value, std::string& error, std::ostream& out,
                             std::ostream& err) {
    const std::string key = o.name;
    Settings s = engine.settings();
    bool flag = false;
    if (!parseCheck(value, flag)) {
        error = "\"" + value + "\" is neither true nor false";
        return false;
    }
    if (key == "OwnBook") {
        if (!engine.useBook(flag, out, err)) {
            error = "cannot read the book " + s.book;
            return false;
        }
    } else if (key == "Ponder") {
        ponderOn = flag;
    } else if (key == "UCI_AnalyseMode") {
        analysis = flag;
    } else if (key == "UCI_LimitStrength" || key == "LimitStrength") {
        s.limitStrength = flag;
        engine.configure(s);
    } else {
        (key == "UseNullMove" ? s.useNullMove : key == "UseFutility" ? s.useFutility : s.useLMR) = flag;
        // The conditional above selects the field itself to assign to. Its last arm takes any name
        // not matched earlier, so a new check option needs a branch before it.
        engine.configure(s);
    }
    return true;
}

int EngineOptions::megabytesFor(int positions) {
    // Widened before multiplying, as the byte count can exceed int. Adding half a megabyte rounds
    // to nearest: 1.5 MB gives 2, 1.4 MB gives 1.
    const int64_t mb = (static_cast<int64_t>(positions) * SearchTables::POSITION_BYTES + MB / 2) / MB;
    // Clamped before narrowing to int, so the result lies within the Hash option's own range; 0.4
    // MB rounds to 0 and becomes 1.
    return static_cast<int>(mb < 1 ? 1 : (mb > MAX_HASH_MB ? MAX_HASH_MB : mb));
}
