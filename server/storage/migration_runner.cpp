#include "server/storage/migration_runner.h"

namespace zk::server {

void RunMigrationSteps(MigrationSteps& steps, int upTo) {
    for (int step = 0; step < steps.Count(); ++step) {
        int version = steps.Version(step);
        if (version > upTo) break;
        steps.Begin();
        try {
            // Read inside the step's transaction: another server may have applied it meanwhile.
            if (version <= steps.AppliedVersion()) {
                steps.Rollback();
                continue;
            }
            steps.Apply(step);
            steps.Commit();
        } catch (...) {
            steps.Rollback();
            throw;
        }
    }
}

}  // namespace zk::server
