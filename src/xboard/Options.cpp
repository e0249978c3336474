// WBZorv: the engine's options in the xboard protocol. Declared in xboard/WBZorv.h.

#include <sstream>

#include "xboard/WBZorv.h"

std::vector<std::string> WBZorv::optionFeatures() const {
    std::vector<std::string> lines;
    for (const EngineOptions::Option& o : EngineOptions::all()) {
        if (o.uciOnly) continue;
        std::string f = std::string("feature option=\"") + o.name + " ";
        switch (o.kind) {
            case EngineOptions::Kind::Spin:
                f += "-spin " + options.value(o) + " " + std::to_string(o.min) + " " + std::to_string(o.max);
                break;
            case EngineOptions::Kind::Check:
                f += "-check " + std::string(options.value(o) == "true" ? "1" : "0");
                break;
            case EngineOptions::Kind::String: f += "-file " + options.value(o); break;
            case EngineOptions::Kind::Button: f += "-button"; break;
        }
        lines.push_back(f + "\"");
    }
    return lines;
}

void WBZorv::optionCommand(const std::string& line) {
    // option NAME=VALUE, or option NAME for a button; a check's value is 0 or 1.
    const std::string word = "option";
    std::string rest = line.substr(line.find(word) + word.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.erase(0, 1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    const size_t eq = rest.find('=');
    const std::string name = rest.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : rest.substr(eq + 1);
    const EngineOptions::Option* o = EngineOptions::find(name);
    if (o && o->kind == EngineOptions::Kind::Check && (value == "0" || value == "1"))
        value = value == "1" ? "true" : "false";
    std::string why;
    std::ostringstream out, reasons;
    const bool ok = o && !o->uciOnly && options.set(name, value, why, out, reasons);
    // What the change wrote (the book's loading line, the reasons it failed)
    // is for the log, not for the user interface.
    std::istringstream lines(out.str() + reasons.str());
    for (std::string l; std::getline(lines, l);)
        if (!l.empty()) debugLine("Zorv: " + l);
    if (!ok) error("bad option", line + " (" + (why.empty() ? std::string("no such option") : why) + ")");
}
