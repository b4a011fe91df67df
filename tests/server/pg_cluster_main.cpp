// zk_pg_cluster start|stop DIR: the PostgreSQL cluster one test binary shares (a CTest fixture).

#include <cstring>
#include <exception>
#include <iostream>

#include "tests/server/pg_cluster.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
        std::cerr << "usage: zk_pg_cluster start|stop DIR\n";
        return 2;
    }
    try {
        if (std::strcmp(argv[1], "start") == 0) {
            auto cluster = zk::server::test::PgCluster::Start(argv[2]);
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
