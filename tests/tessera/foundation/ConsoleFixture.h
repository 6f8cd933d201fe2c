#pragma once

#include <string>

#include "support/EngineFixture.h"
#include "tessera/foundation/Console.h"

namespace testing_support {

// The director's console with a client on the other end of a socket pair;
// commands run on the test's thread, as the console's thread would run them,
// and their main-thread work at the next step.
class ConsoleFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the command's handler from the table for the client.
    void run(const std::string& command, const std::string& arguments = "");
    // Everything the console has sent the client so far, without waiting.
    std::string takeReply();
    // A 1136x640 view, with the design resolution the same.
    void installView();

    tessera::Console* console = nullptr;
    int consoleEnd = -1;
    int clientEnd = -1;
};

}  // namespace testing_support
