// SQL Server discovery against responders of the tests' own on loopback.
#include "platform/net/Discovery.h"
#include "support/BrowserResponder.h"
#include "support/DriveRoot.h"
#include "support/Launch.h"

#include <QComboBox>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace tpv;
using net::AvailibleSQLServers;
using net::parseBrowserAnswer;
using test::BrowserResponder;
using Names = std::vector<std::string>;

namespace {

// Builds a browser answer: byte 0x05, the length low byte first, then the payload. For example,
// 300 bytes give 0x2C 0x01. The declared argument overrides the length to build malformed answers.
std::string datagram(const std::string& payload, int declared = -1)
{
    const std::size_t length = declared < 0 ? payload.size() : static_cast<std::size_t>(declared);
    std::string out(1, '\x05');
    out += static_cast<char>(length & 0xff);
    out += static_cast<char>((length >> 8) & 0xff);
    return out + payload;
}

// Two instances on host CAJA, each record closed by ";;".
const std::string kTwo = "ServerName;CAJA;InstanceName;SQLEXPRESS;IsClustered;No;Version;11.0.2100.60;tcp;1433;;"
                         "ServerName;CAJA;InstanceName;TPV;IsClustered;No;Version;12.0.2000.8;tcp;1434;;";

} // namespace

TEST(BrowserAnswers, WhatEachAnswerAnnounces)
{
    // The "not an answer" case starts with 0x04 rather than 0x05, and is built with an explicit
    // length of 8 so its NUL byte stays in the string.
    struct Case {
        const char* what;
        std::string datagram;
        Names names;
    } cases[] = {
        { "one host, two instances", datagram(kTwo), { "CAJA\\SQLEXPRESS", "CAJA\\TPV" } },
        { "the default instance is the host alone",
            datagram("ServerName;OFICINA;InstanceName;MSSQLSERVER;IsClustered;No;Version;9.00.1399.06;tcp;1433;;"),
            { "OFICINA" } },
        { "keys in any case, no tcp entry",
            datagram("servername;OFICINA;instancename;mssqlserver;IsClustered;No;Version;9.00;np;\\\\OFICINA\\pipe;;"),
            { "OFICINA" } },
        { "truncated: declared longer than what came", datagram(kTwo, static_cast<int>(kTwo.size()) + 10), {} },
        { "over-long: more came than declared", datagram(kTwo, 40), {} },
        { "an instance cut short is dropped, the whole ones stay", datagram(kTwo + "ServerName;CAJA;InstanceName;HALF"),
            { "CAJA\\SQLEXPRESS", "CAJA\\TPV" } },
        { "not an answer",
            std::string("\x04\x05\x00"
                        "abcde",
                8),
            {} },
        { "empty answer", datagram(""), {} },
        { "no instance name", datagram("ServerName;CAJA;IsClustered;No;;"), {} },
        { "a name with a control character",
            datagram(std::string("ServerName;CA\x01"
                                 "JA;InstanceName;A;;")
                + "ServerName;OK;InstanceName;B;;"),
            { "OK\\B" } },
        { "a name over 255 characters", datagram("ServerName;" + std::string(300, 'X') + ";InstanceName;A;;"), {} },
        { "names that are not UTF-8",
            datagram("ServerName;CAJA\xff;InstanceName;A;;ServerName;CAJA;InstanceName;TPV\xc3;;"
                     "ServerName;OFICINA\xe9;InstanceName;MSSQLSERVER;;ServerName;CAMI\xc3\xb3N;InstanceName;B;;"),
            { "CAMI\xc3\xb3N\\B" } },
        { "names that would step out of a connection string",
            datagram("ServerName;CAJA=1;InstanceName;A;;ServerName;{CAJA;InstanceName;B;;"
                     "ServerName;CAJA;InstanceName;C};;ServerName;OK;InstanceName;D;;"),
            { "OK\\D" } },
        { "too short to hold a length", std::string("\x05\x01", 2), {} },
    };
    // An answer counts only when its declared length equals the payload length. A name is
    // host\instance, or just the host for MSSQLSERVER in any case. A record with a control
    // character, a name over 255 characters, invalid UTF-8, or one of =, { or } is dropped alone,
    // and the others stay.
    for (const auto& c : cases)
        EXPECT_EQ(parseBrowserAnswer(c.datagram), c.names) << c.what;
}

TEST(BrowserAnswers, HostileBytesAreIgnoredNeverACrash)
{
    // Well-formed answers with their bytes changed at random, and random
    // bytes behind a valid header: whatever comes back is a name of ours.
    std::mt19937 random(1434);
    const std::string good = datagram(kTwo);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes = good;
        // Even rounds change 1 to 5 bytes of a good answer. Odd rounds wrap up to 299 random
        // bytes, declaring either their true length or a random one below 400.
        if (i % 2 == 0) {
            for (int k = 0; k < 1 + i % 5; ++k)
                bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        } else {
            std::string noise(random() % 300, '\0');
            for (char& c : noise)
                c = static_cast<char>(random() % 256);
            bytes = datagram(noise, static_cast<int>(random() % 2 ? noise.size() : random() % 400));
        }
        for (const auto& name : parseBrowserAnswer(bytes)) {
            ASSERT_FALSE(name.empty());
            // At most a 255-character host, a backslash and a 255-character instance.
            ASSERT_LE(name.size(), 255u * 2 + 1);
        }
    }
}

TEST(BrowseTargets, FromTheCommandLine)
{
    // Entries are comma-separated host[:port], with spaces allowed after the comma. Port 1434 is
    // used when none is given.
    const auto two = net::parseBrowseTargets("127.0.0.1, localhost:1500");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0].host, "127.0.0.1");
    EXPECT_EQ((*two)[0].port, 1434);
    EXPECT_EQ((*two)[1].host, "localhost");
    EXPECT_EQ((*two)[1].port, 1500);
    const auto none = net::parseBrowseTargets("");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size(), 1u); // the default
    // An empty port, a port over 65535, an empty entry, a missing host or a non-numeric port each
    // makes the whole list fail.
    for (const char* bad : { "127.0.0.1:", "127.0.0.1:99999", ",", "a,,b", ":1434", "host:12x" })
        EXPECT_FALSE(net::parseBrowseTargets(bad)) << bad;
}

TEST(Discovery, NobodyAnsweringGivesOneEmptyNameWithinTheBound)
{
    const auto start = std::chrono::steady_clock::now();
    // When nobody answers, the result is one empty string rather than an empty list.
    const Names names = AvailibleSQLServers({ test::silentTarget() });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(names, Names { "" });
    // The wait is bounded (600 ms at most); the margin is for loaded machines.
    EXPECT_LT(took, std::chrono::milliseconds(1200));
}

TEST(Discovery, AFloodOfAnswersIsBoundedInNamesAndTime)
{
    // Forty full datagrams of names never seen before, as fast as loopback
    // takes them.
    std::vector<std::string> flood;
    for (int d = 0; d < 40; ++d) {
        std::vector<std::pair<std::string, std::string>> instances;
        for (int i = 0; i < 800; ++i) // 60 KB: a full datagram
            instances.emplace_back("H" + std::to_string(d), "I" + std::to_string(i));
        flood.push_back(BrowserResponder::answer(instances));
    }
    BrowserResponder responder(flood);
    const auto start = std::chrono::steady_clock::now();
    const Names names = AvailibleSQLServers({ responder.target() });
    const auto took = std::chrono::steady_clock::now() - start;
    // Forty datagrams of 800 new names each would give 32000 names, but the result stops at 1000.
    // The first one found, H0\I0, comes first.
    EXPECT_EQ(names.size(), 1000u);
    EXPECT_EQ(names.front(), "H0\\I0");
    // 1.5 s at most, with a margin for loaded machines.
    EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST(Discovery, TheRequestGoesOutAtOnceAndTheAnswersAreGatheredMeanwhile)
{
    BrowserResponder responder({ BrowserResponder::answer({ { "CAJA", "SQLEXPRESS" } }) });
    // Constructing the Discovery sends the request. names() later gives the gathered result.
    net::Discovery discovery({ responder.target() });
    // The program goes on with its databases while the answers come in.
    for (int waited = 0; waited < 2000 && responder.requests() == 0; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(responder.requests(), 1);
    EXPECT_EQ(discovery.names(), Names { "CAJA\\SQLEXPRESS" });
    EXPECT_EQ(discovery.names(), Names { "CAJA\\SQLEXPRESS" }); // asked again, the same
    // The second names() call sends no new request.
    EXPECT_EQ(responder.requests(), 1);
}

TEST(Discovery, EndedWithoutBeingAskedItStopsListeningAtOnce)
{
    // A start-up that stops before the server list (a message, the end)
    // does not keep the program waiting for answers nobody will read.
    const auto start = std::chrono::steady_clock::now();
    {
        // Even with 60000 as its first and last timing values, leaving this scope returns within
        // 10 s.
        net::Discovery discovery({ test::silentTarget() }, { 60000, 100, 60000 });
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(Discovery, NamesInTheOrderFoundWithoutDuplicates)
{
    // Four datagrams come in answer to one request. The garbage one and the truncated copy of kTwo
    // add nothing. The lowercase caja\sqlexpress is treated as a duplicate, so the first spelling
    // is kept and OFICINA is added.
    BrowserResponder responder({ datagram(kTwo), datagram("garbage, not an answer"),
        BrowserResponder::answer({ { "caja", "sqlexpress" }, { "OFICINA", "MSSQLSERVER" } }), datagram(kTwo, 3) });
    EXPECT_EQ(AvailibleSQLServers({ responder.target() }), (Names { "CAJA\\SQLEXPRESS", "CAJA\\TPV", "OFICINA" }));
    EXPECT_EQ(responder.requests(), 1);

    // Two hosts that both announce the same instance: listed once.
    BrowserResponder other({ BrowserResponder::answer({ { "CAJA", "SQLEXPRESS" } }) });
    BrowserResponder again({ BrowserResponder::answer({ { "CAJA", "SQLEXPRESS" } }) });
    // The same instance announced by two responders appears once.
    EXPECT_EQ(AvailibleSQLServers({ other.target(), again.target() }), Names { "CAJA\\SQLEXPRESS" });
}

TEST(Discovery, StartUpListsTheServersOrSaysThereAreNone)
{
    test::DriveRoot drives;
    drives.standard();
    // An empty printer file is written before the program starts.
    drives.file(test::kPrinterFile, "");
    {
        BrowserResponder responder(
            { BrowserResponder::answer({ { "CAJA", "SQLEXPRESS" }, { "OFICINA", "MSSQLSERVER" } }) });
        // The program is launched with discovery aimed at the responder. The combo lists the names
        // in the order found, disabled and with nothing selected.
        test::Launch s({ responder.target() });
        EXPECT_TRUE(s.host.messages.empty());
        auto* list = s.find<QComboBox>("cmbServidorsSQL");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), QStringLiteral("CAJA\\SQLEXPRESS"));
        EXPECT_EQ(list->itemText(1), QStringLiteral("OFICINA"));
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(list->currentIndex(), -1);
    }
    // With nobody answering, a message says there are no servers, the program does not end, and
    // the combo stays empty.
    test::Launch none({ test::silentTarget() });
    EXPECT_FALSE(none.ended);
    ASSERT_EQ(none.host.messages.size(), 1u);
    EXPECT_EQ(none.host.messages[0].text, "No existen servidores SQL disponibles");
    EXPECT_EQ(none.host.messages[0].title, "Configurador TPV");
    EXPECT_EQ(none.host.messages[0].icon, ui::Icon::None);
    EXPECT_EQ(none.find<QComboBox>("cmbServidorsSQL")->count(), 0);
}
