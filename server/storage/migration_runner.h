#pragma once
// The loop that brings a database's schema up to date, shared by the backends: every step newer than the
// database's version, up to a limit, runs once, in order, inside its own transaction, and is recorded; a
// step that fails is undone and stops the run (earlier steps stay applied). A backend gives only its
// transactions and statements (MigrationSteps).

namespace zk::server {

// One backend's migration steps on one connection, numbered 0 … Count() − 1 by ascending version.
class MigrationSteps {
  public:
    virtual ~MigrationSteps() = default;
    virtual int Count() const = 0;
    virtual int Version(int step) const = 0;
    // Opens the transaction of one step; where several servers may migrate one database at once, it also
    // makes them take turns, so that the version read next is final.
    virtual void Begin() = 0;
    // The newest version recorded (0 for a new database), read inside the open transaction.
    virtual int AppliedVersion() = 0;
    // Runs step `step`'s changes and records its version, inside the open transaction.
    virtual void Apply(int step) = 0;
    virtual void Commit() = 0;
    // Undoes the open transaction. Must not throw.
    virtual void Rollback() noexcept = 0;
};

// Applies every step newer than the recorded version, up to version `upTo`. Rethrows what a step threw.
void RunMigrationSteps(MigrationSteps& steps, int upTo);

}  // namespace zk::server
