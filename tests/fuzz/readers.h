// Every way in which the library takes bytes from outside, each with a valid seed input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/platform.h"
#include "fuzz/mutator.h"

namespace fixtara::fuzz {

struct Reader {
    std::string name;
    Input seed;
    // Makes the next input from the seed; by default the mutator changes its bytes.
    std::function<Input(Mutator&, const Input&)> next;
    // Loads the input into new objects and uses whatever loaded: queries, draws and saves it.
    std::function<void(const Input&)> feed;
    // Its damage reaches the platform's own compound file reader, which Wine's cannot always survive: a damaged
    // allocation table can keep it reading in a circle. Each input is then first walked by bare calls, so that a
    // fault of the platform's is told from one of ours.
    bool damagesContainer = false;
};

// Opens every storage and reads every stream of a compound file that passes the library's check by bare platform
// calls.
void WalkCompoundFile(const Input& input);

// A reader that makes several calls on what it loaded says where each starts: each must end within the bound of a
// slow input on its own, as a host waits on each call.
void StartCall();

// Made once; `folder` takes the files that some readers need.
std::vector<Reader> Readers(const std::wstring& folder);

}  // namespace fixtara::fuzz
