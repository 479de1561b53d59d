// One printer looked up as the printer and terminal screens look it up
// (data::findPrinter on an open system database), on installation A and on
// installation B, alternating run by run. Prints, for bench/startup.sh: the
// median milliseconds of A and of B, the median of the per-run ratios, and
// "-" twice where the other figures give peak memory (one process here).
//
//   printer_lookup DRIVE_ROOT_A CODE_A DRIVE_ROOT_B CODE_B [RUNS]
#include "data/Printers.h"
#include "platform/db/Connection.h"
#include "platform/db/Providers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tpv;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Installation {
    std::string root;
    std::string code;
    db::Connection cnSistema;
};

/// Milliseconds for one lookup; the printer must be there.
double lookUp(Installation& installation)
{
    db::ProviderSettings settings;
    settings.driveRoot = installation.root;
    db::configureProviders(settings);
    const auto start = std::chrono::steady_clock::now();
    const auto printer = data::findPrinter(installation.cnSistema, installation.code);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!printer) {
        std::fprintf(
            stderr, "printer_lookup: no printer %s in %s\n", installation.code.c_str(), installation.root.c_str());
        std::exit(1);
    }
    return took.count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: printer_lookup DRIVE_ROOT_A CODE_A DRIVE_ROOT_B CODE_B [RUNS]\n");
        return 2;
    }
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 101;
    Installation a { argv[1], argv[2], {} }, b { argv[3], argv[4], {} };
    for (Installation* installation : { &a, &b }) {
        db::ProviderSettings settings;
        settings.driveRoot = installation->root;
        db::configureProviders(settings);
        installation->cnSistema.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\QRVNSYS.MDB");
    }
    std::vector<double> timesA, timesB, ratios;
    for (int run = 0; run < runs; ++run) {
        timesA.push_back(lookUp(a));
        timesB.push_back(lookUp(b));
        ratios.push_back(timesA.back() / timesB.back());
    }
    std::printf("%.3f %.3f %.2f - -\n", median(timesA), median(timesB), median(ratios));
    return 0;
}
