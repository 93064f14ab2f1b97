// Writes the captures a refactor is checked against: the sample capture and
// every frame of the fuzz corpus, grouped into one savefile per link type and
// -T packet type. scripts/golden decodes them at several option sets; two trees
// that decode the same inputs to the same bytes behave the same.
//
// Usage: make_golden_inputs CORPUS_DIR OUT_DIR
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "packet_builder.h"

using namespace netsift;
using namespace netsift::support;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string corpus = argv[1], out = argv[2];
    std::vector<std::string> names;
    if (DIR* d = opendir(corpus.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());

    // (link type, packet type) -> records, in corpus order.
    std::map<std::pair<int, int>, std::vector<record>> groups;
    for (const std::string& n : names) {
        std::ifstream in(corpus + "/" + n, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
        if (data.size() < fuzz::header_size) continue;
        const fuzz::settings s = fuzz::decode_settings(data.data());
        record r;
        r.seconds = s.seconds;
        r.fraction = s.fraction % 1000000;
        r.data.assign(data.begin() + fuzz::header_size, data.end());
        // Selectors are DLT values for the seeds; a kept regression input
        // whose selector is an index into the link table is grouped by the
        // selector as well, so the grouping never depends on that table.
        groups[{s.link_selector, s.packet_type}].push_back(std::move(r));
    }
    unsigned files = 0;
    for (const auto& [key, records] : groups) {
        const std::string path = out + "/corpus-dlt" + std::to_string(key.first) + "-T" +
                                 std::to_string(key.second) + ".pcap";
        write_savefile(path, key.first, records);
        files++;
    }
    std::fprintf(stderr, "make_golden_inputs: %u savefiles in %s\n", files, out.c_str());
    return 0;
}
