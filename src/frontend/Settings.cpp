/*
 * Fills a Settings object from a text file of key=value lines. A constructor calls read, which
 * opens the file and passes it to readLines; that matches the start of a line against a key table
 * and converts the text after the '=' for the field. A problem comes back as a message, which read
 * prints without throwing, so the object keeps whatever fields were set before it.
 */
#include "frontend/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {

// strtol reports overflow through errno, hence the reset; the explicit bounds matter where long is
// wider than int. An empty string is caught first, since strtol would stop at its end and yield 0.
// out is written only on success.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < -2147483648L || v > 2147483647L) return false;
    // strtol accepts leading blanks; an integer field does not.
    if (s[0] == ' ' || s[0] == '\t') return false;
    out = static_cast<int>(v);
    return true;
}

bool parseFloat(const std::string& s, float& out) {
    if (s.empty() || s[0] == ' ' || s[0] == '\t') return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (*end != '\0') return false;
    out = v;
    return true;
}

// Setting bit 0x20 lowers a capital letter, so 'T' (0x54) becomes 't' (0x74) and "TRUE" passes.
// Any other text, such as "1" or "yes", counts as false and is no error.
bool parseBool(const std::string& s) {
    if (s.size() != 4) return false;
    const char* t = "true";
    for (int i = 0; i < 4; i++)
        if ((s[i] | 0x20) != t[i]) return false;
    return true;
}

}  // namespace

Settings::Settings() { read("./settings.ini"); }

Settings::Settings(const std::string& path) { read(path); }

void Settings::read(const std::string& path) {
    std::ifstream in(path);
    std::string error;
    if (!in)
        error = "cannot open " + path;
    else if (!readLines(in, error))
        error = path + ": " + error;
    if (!error.empty()) {
        std::cout << ERROR_LINE << std::endl;
        std::cerr << "settings: " << error << std::endl;
    }
}

bool Settings::readLines(std::istream& in, std::string& error) {
    // Keys in the order they are tested; "resign=" is tested before "resignVal=" but
    // cannot match it, since the character after "resign" differs.
    enum Key { HASH, CONTEMPT, NULLMOVE, BOOK, POST, BOOKFILE, FUTILITY, LMR, RESIGN, RESIGNVAL, ABSOLUTE };
    // The index found here is used as a Key, so the array and the enum must keep the same order,
    // and the loop's bound of 11 must follow their length.
    static const char* const KEYS[] = {"hashsize=", "contempt=", "useNullMove=", "useBook=",
                                       "postThinking=", "bookFile=", "useFutility=", "useLMR=",
                                       "resign=", "resignVal=", "valuesAbsolute="};
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        lineNumber++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        int key = -1;
        for (int k = 0; k < 11; k++)
            if (line.rfind(KEYS[k], 0) == 0) {
                key = k;
                break;
            }
        if (key < 0) continue;
        const size_t eq = line.find('=');
        // The value ends at a second '=' if there is one: "bookFile=a=b" gives "a".
        const size_t next = line.find('=', eq + 1);
        const std::string value =
            line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
        bool ok = !value.empty();
        if (ok) switch (key) {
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
            }
        if (!ok) {
            error = "line " + std::to_string(lineNumber) + ": bad value in \"" + line + "\"";
            return false;
        }
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() picks out the
    // error.
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    return true;
}
