// zk_pg_cluster start DIR [--durable] | stop DIR: the PostgreSQL cluster one test binary shares (a CTest
// fixture), and the one the server benchmarks run on (--durable: PostgreSQL's default syncs kept).

#include <cstring>
#include <exception>
#include <iostream>

#include "tests/server/pg_cluster.h"

int main(int argc, char** argv) {
    bool start = argc >= 3 && std::strcmp(argv[1], "start") == 0;
    bool durable = start && argc == 4 && std::strcmp(argv[3], "--durable") == 0;
    bool stop = argc == 3 && std::strcmp(argv[1], "stop") == 0;
    if (!(stop || (start && (argc == 3 || durable)))) {
        std::cerr << "usage: zk_pg_cluster start DIR [--durable] | stop DIR\n";
        return 2;
    }
    try {
        if (start) {
            auto cluster = zk::server::test::PgCluster::Start(argv[2], durable);
            cluster->Keep();
            std::cout << "PostgreSQL test cluster on port " << cluster->Port() << "\n";
        } else {
            zk::server::test::PgCluster::StopAndRemove(argv[2]);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "zk_pg_cluster: " << e.what() << "\n";
        return 1;
    }
}
