// A simulator and a library link to it, over TCP or a pseudo-terminal.
#pragma once

#include "Zerbolt_DLL_Head.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Transport between the library and the simulator.
enum class Via { Tcp, Pty };

// Names the parameterised instances "Tcp" and "Pty" in test names.
inline const char *viaName(const testing::TestParamInfo<Via> &i) { return i.param == Via::Tcp ? "Tcp" : "Pty"; }

// start must run before open, since open reads the simulator's port.
struct Linked {
    std::unique_ptr<SimProcess> sim;
    Via via = Via::Tcp;
    // -1 while no link is open; close resets it.
    int32_t h = -1;
    // Passed by pointer to the open calls and to every command; open resets it to 0xFF first.
    uint8_t adr = 0xFF;

    void start(Via v, std::vector<std::string> extra = {})
    {
        // Short deadlines keep the no-answer cases quick.
        setenv("NORVEX_TIMEOUT_MS", "300", 1);
        via = v;
        std::vector<std::string> args{"--scenario", TEST_FIELD, "--seed", "7"};
        if (v == Via::Tcp) {
            args.push_back("--tcp");
            // Port 0 lets the system choose a free port, which sim->port() then reports.
            args.push_back("127.0.0.1:0");
        } else {
            args.push_back("--pty");
        }
        args.insert(args.end(), extra.begin(), extra.end());
        sim = std::make_unique<SimProcess>(args);
        // In Pty mode the library finds the terminal through NORVEX_PORTS, which maps COM1 to it,
        // so open and close use port 1.
        if (v == Via::Pty)
            setenv("NORVEX_PORTS", ("COM1=" + sim->pty()).c_str(), 1);
    }
    int32_t open(uint8_t baud = 5)
    {
        adr = 0xFF;
        if (via == Via::Tcp)
            return OpenNetPort(sim->port(), "127.0.0.1", &adr, &h);
        return OpenComPort(1, &adr, baud, &h);
    }
    int32_t close()
    {
        // Closes the same port that open used for this transport.
        const int32_t r = via == Via::Tcp ? CloseNetPort(sim->port()) : CloseSpecComPort(1);
        h = -1;
        return r;
    }
};
