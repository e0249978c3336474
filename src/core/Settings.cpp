// Settings: the defaults and the reading of the settings file. Declared in core/Settings.h.

#include "core/Settings.h"

#include "core/FileRead.h"
#include "core/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/DataPath.h"

namespace {

// More than any settings file holds: reading stops after this many bytes.
constexpr size_t MAX_FILE_BYTES = size_t{1} << 20;

bool parseFloat(const std::string& s, float& out) {
    if (s.empty() || s[0] == ' ' || s[0] == '\t') return false;
    // A decimal real only: strtof would also take "nan", "inf" and hexadecimal
    // forms, and a NaN or infinite contempt or resignation value would spoil
    // every score it touches.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseBool(const std::string& s) {
    if (s.size() != 4) return false;
    const char* t = "true";
    for (int i = 0; i < 4; i++)
        if ((s[i] | 0x20) != t[i]) return false;
    return true;
}

}  // namespace

Settings::Settings() {
    // The working directory's file, or else the one of a data folder (named at start).
    const std::string path = DataPath::locate("./settings.ini");
    if (path != "./settings.ini") std::cout << "reading settings: " << path << std::endl;
    read(path);
}

Settings::Settings(const std::string& path) { read(path); }

void Settings::read(const std::string& path) {
    // A named pipe or a directory under the name is not opened (a pipe would
    // block the start-up for good), and no more than a settings file's worth
    // is read, so that a device such as /dev/zero is not taken for one endless
    // line. /dev/null reads as an empty file.
    std::string text, error;
    switch (readFile(path, MAX_FILE_BYTES, false, text)) {
        case FileRead::Ok: {
            std::istringstream lines(text);
            if (!readLines(lines, error)) error = path + ": " + error;
            break;
        }
        case FileRead::Missing: error = "cannot open " + path; break;
        case FileRead::NotAFile: error = path + " is not a file"; break;
        case FileRead::TooLarge: error = path + ": larger than a settings file can be"; break;
        case FileRead::Unreadable: error = path + ": cannot read the file"; break;
    }
    if (!error.empty()) {
        std::cout << ERROR_LINE << std::endl;
        std::cerr << "settings: " << error << std::endl;
    }
}

namespace {

// Keys in the order they are tested; "resign=" is tested before "resignVal=" but
// cannot match it, since the character after "resign" differs.
enum Key {
    HASH,
    CONTEMPT,
    NULLMOVE,
    BOOK,
    POST,
    BOOKFILE,
    FUTILITY,
    LMR,
    RESIGN,
    RESIGNVAL,
    ABSOLUTE,
    THREADS,
    LIMIT,
    ELO,
    SEED,
    BOOKSEED,
    KEY_COUNT
};
const char* const KEYS[] = {
    "hashsize=",      "contempt=", "useNullMove=",  "useBook=",   "postThinking=",   "bookFile=",
    "useFutility=",   "useLMR=",   "resign=",       "resignVal=", "valuesAbsolute=", "threads=",
    "limitStrength=", "elo=",      "strengthSeed=", "bookSeed="};

}  // namespace

bool Settings::setValue(int key, const std::string& value) {
    bool ok = true;
    switch (key) {
        case HASH: ok = parseInt(value, hashsize); break;
        case CONTEMPT: ok = parseFloat(value, contempt); break;
        case NULLMOVE: useNullMove = parseBool(value); break;
        case BOOK: useBook = parseBool(value); break;
        case POST: postThinking = parseBool(value); break;
        case BOOKFILE: book = value; break;
        case FUTILITY: useFutility = parseBool(value); break;
        case LMR: useLMR = parseBool(value); break;
        case RESIGN: resign = parseBool(value); break;
        case RESIGNVAL: ok = parseFloat(value, resignVal); break;
        case ABSOLUTE: valuesAbsolute = parseBool(value); break;
        case THREADS: {
            int n = 0;
            ok = parseInt(value, n) && n >= 1 && n <= MAX_THREADS;
            if (ok) threads = n;
            break;
        }
        case LIMIT: limitStrength = parseBool(value); break;
        case ELO: {
            int n = 0;
            ok = parseInt(value, n) && n >= MIN_ELO && n <= FULL_ELO;
            if (ok) elo = n;
            break;
        }
        case SEED:
        case BOOKSEED: {
            int n = 0;
            ok = parseInt(value, n) && n >= 0;
            if (ok) (key == SEED ? strengthSeed : bookSeed) = static_cast<unsigned>(n);
            break;
        }
        default: break;
    }
    return ok;
}

bool Settings::readLines(std::istream& in, std::string& error) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        lineNumber++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int key = -1;
        for (int k = 0; k < KEY_COUNT; k++)
            if (line.rfind(KEYS[k], 0) == 0) {
                key = k;
                break;
            }
        if (key < 0) continue;
        const size_t eq = line.find('=');
        const size_t next = line.find('=', eq + 1);
        const std::string value = line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        const bool ok = !value.empty() && setValue(key, value);
        if (!ok) {
            error = "line " + std::to_string(lineNumber) + ": bad value in \"" + line + "\"";
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    return true;
}
