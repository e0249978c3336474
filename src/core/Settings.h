#pragma once
// The engine's configuration: defaults, overridden by ./settings.ini.

#include <iosfwd>
#include <string>

class Settings {
public:
    static constexpr const char* ERROR_LINE =
        "Error in settings file. Please correct or delete file to use standard values.";

    int bestMovesDepth = 4;  // not settable from the file
    static constexpr int DEFAULT_HASHSIZE = 300000;

    int hashsize = DEFAULT_HASHSIZE;
    float contempt = 0.75f;
    std::string book = "./book106.bin";
    // Seed of the book's draws among its moves (0: a new one each run).
    unsigned bookSeed = 0;
    float resignVal = 9.0f;
    bool postThinking = true;
    bool useBook = true;
    bool useNullMove = true;
    bool useFutility = true;
    bool useLMR = true;
    bool resign = false;
    bool valuesAbsolute = false;
    // Search threads: the main search and threads - 1 helpers on the same table.
    static constexpr int MAX_THREADS = 64;
    int threads = 1;
    // Playing strength: limited to about `elo` on the UCI_Elo scale when
    // limitStrength is on (MIN_ELO to FULL_ELO, Zorv's own full strength);
    // strengthSeed seeds the choices of a limited level (0: a new seed each run).
    static constexpr int MIN_ELO = 800;
    static constexpr int FULL_ELO = 1900;
    bool limitStrength = false;
    int elo = FULL_ELO;
    unsigned strengthSeed = 0;

    // Reads ./settings.ini; never fails (problems are reported and the defaults stay).
    Settings();
    // Reads the named file instead (tests and tools).
    explicit Settings(const std::string& path);

    // Reads settings lines from a stream; false after the first line in error
    // (the settings read before it are kept). Reports nothing itself.
    bool readLines(std::istream& in, std::string& error);

private:
    // Sets the setting of key number `key` (the keys in their test order, see
    // readLines) from a non-empty value; false when the value is refused.
    bool setValue(int key, const std::string& value);
    void read(const std::string& path);
};
