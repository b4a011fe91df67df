/*
 * Turns queued uploads into batched PostgreSQL transactions. Queue picks a lane by player key; the
 * lane's thread, in Run, takes a batch, hands it to Write, then settles each upload's race start
 * claim and calls its done. WriteTogether reads and locks the players' rows, has PlanUpload work
 * out each outcome, takes the salts and sends the changes as one array per column to a single
 * statement. Each lane's mutex guards its queue and its writing flag, which Flush waits on.
 */
#include "server/storage/pg/pg_upload_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace zk::server {

namespace {

// A PostgreSQL array literal built element by element, sent as one text parameter and cast in the statement
// (text elements quoted, `"` and `\` escaped: the literal's own syntax, never SQL).
class PgArray {
  public:
    // An int converts equally well to std::int64_t and to bool, so callers cast their numbers to
    // pick this overload; without the cast the call is ambiguous.
    PgArray& Add(std::int64_t value) {
        Next();
        _text += std::to_string(value);
        return *this;
    }
    PgArray& Add(bool value) {
        Next();
        _text += value ? 't' : 'f';
        return *this;
    }
    // Quoting each element keeps an empty string valid and a nickname such as NULL plain text. The
    // value a"b is sent as "a\"b". Pass a std::string: a bare string literal would choose the bool
    // overload.
    PgArray& Add(const std::string& value) {
        Next();
        _text += '"';
        for (char ch : value) {
            if (ch == '"' || ch == '\\') _text += '\\';
            _text += ch;
        }
        _text += '"';
        return *this;
    }
    // Adds the closing brace to a copy, so the array can still grow afterwards. Adding 5 and 7
    // gives {5,7}, and no elements give {}.
    std::string Text() const { return _text + '}'; }

  private:
    // A size of 1 means just the opening brace is there, so the first element gets no comma.
    void Next() {
        if (_text.size() > 1) _text += ',';
    }
    std::string _text = "{";
};

// Two digits per byte, high half first: 0x2f becomes "2f". The loop reads unsigned char because a
// negative char would index outside DIGITS. BATCH_WRITE turns the text back into bytes with
// decode.
std::string UploadHex(const std::string& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char ch : bytes) {
        hex += DIGITS[ch >> 4];
        hex += DIGITS[ch & 15];
    }
    return hex;
}

// Every player's row of the batch, locked in key order, with the running tournament each joined ('' when
// none); $2 is now.
constexpr const char* BATCH_READ =
    "SELECT u.id, u.trophy, u.gold, u.crown_level, u.max_trophy, u.nickname, u.country, u.recent_results, "
    "COALESCE((SELECT m.tournament_id FROM tournaments t JOIN tournament_members m ON m.tournament_id = t.id "
    "WHERE t.starts_at <= $2 AND t.ends_at > $2 AND m.account = u.id ORDER BY t.starts_at DESC LIMIT 1), '') "
    "FROM users u WHERE u.id = ANY($1::BIGINT[]) ORDER BY u.id FOR UPDATE OF u";

// Everything the batch writes, in one statement: per applied result ($1..$20, one array each, in order) the
// stored result, the race gold's ledger row, the crowns to the player's tournament and the run as the
// player's ghost of the level (the last of the batch per player and level); per player ($21..$26) the row.
constexpr const char* BATCH_WRITE =
    "WITH r AS (SELECT * FROM unnest($1::BIGINT[], $2::BIGINT[], $3::INTEGER[], $4::INTEGER[], $5::INTEGER[], "
    "$6::INTEGER[], $7::INTEGER[], $8::BOOLEAN[], $9::BOOLEAN[], $10::INTEGER[], $11::INTEGER[], $12::INTEGER[], "
    "$13::TEXT[], $14::BIGINT[], $15::BIGINT[], $16::TEXT[], $17::INTEGER[], $18::TEXT[], $19::TEXT[], "
    "$20::TEXT[]) WITH ORDINALITY AS r(account, race_time, place, participants, level_id, level_version, car_id, "
    "completed, video, trophy_delta, gold, crowns, verdict, at, gold_after, tournament, trophy_before, nickname, "
    "country, record, n)), "
    "ledger_rows AS (INSERT INTO ledger (account, delta, balance, reason, ref, at) "
    "SELECT account, gold, gold_after, 'race', '', at FROM r WHERE gold > 0 ORDER BY n), "
    "tournament_crowns AS (UPDATE tournament_members m SET crowns = m.crowns + c.crowns FROM (SELECT account, "
    "tournament, SUM(crowns)::INTEGER AS crowns FROM r WHERE crowns > 0 AND tournament <> '' GROUP BY account, "
    "tournament) c WHERE m.tournament_id = c.tournament AND m.account = c.account), "
    "stored_ghosts AS (INSERT INTO ghosts (account, level_id, level_version, trophy, nickname, country, car_id, "
    "record, at) SELECT DISTINCT ON (account, level_id) account, level_id, level_version, trophy_before, "
    "nickname, country, car_id, record, at FROM r WHERE verdict = 'ok' ORDER BY account, level_id, n DESC "
    "ON CONFLICT (account, level_id) DO UPDATE SET level_version = excluded.level_version, trophy = "
    "excluded.trophy, nickname = excluded.nickname, country = excluded.country, car_id = excluded.car_id, "
    "record = excluded.record, at = excluded.at), "
    "players AS (UPDATE users u SET trophy = p.trophy, max_trophy = p.max_trophy, crown_level = p.crown_level, "
    "gold = p.gold, recent_results = decode(p.recent, 'hex') FROM unnest($21::BIGINT[], $22::INTEGER[], "
    "$23::INTEGER[], $24::INTEGER[], $25::BIGINT[], $26::TEXT[]) AS p(id, trophy, max_trophy, crown_level, "
    "gold, recent) WHERE u.id = p.id) "
    "INSERT INTO match_results (account, race_time, place, participants, level_id, level_version, car_id, "
    "completed, video, trophy_delta, gold, crowns, ghost_verdict, at) SELECT account, race_time, place, "
    "participants, level_id, level_version, car_id, completed, video, trophy_delta, gold, crowns, verdict, at "
    "FROM r ORDER BY n";

// Takes the salts ($1 keys, $2 expiries; $3 now) that are free or expired; the keys taken. Forgets up to
// twice as many expired takes as it makes, other than these.
constexpr const char* BATCH_SALTS =
    "WITH gone AS (DELETE FROM used_salts WHERE key IN (SELECT key FROM used_salts WHERE expires_at <= $3 AND "
    "key <> ALL($1::BIGINT[]) ORDER BY expires_at LIMIT 2 * cardinality($1::BIGINT[]) FOR UPDATE SKIP LOCKED)) "
    "INSERT INTO used_salts (key, expires_at) SELECT * FROM unnest($1::BIGINT[], $2::BIGINT[]) ON CONFLICT (key) "
    "DO UPDATE SET expires_at = EXCLUDED.expires_at WHERE used_salts.expires_at <= $3 RETURNING key";

// The batch's rows as the arrays of BATCH_WRITE.
struct BatchRows {
    // These sizes must match the parameters of BATCH_WRITE: results[i] is $(i+1), and players[i]
    // is $(i+21).
    static constexpr std::size_t RESULT_COLUMNS = 20;
    static constexpr std::size_t PLAYER_COLUMNS = 6;
    std::array<PgArray, RESULT_COLUMNS> results;
    std::array<PgArray, PLAYER_COLUMNS> players;
    // Cleared by AddResult alone; AddPlayer follows at least one AddResult, so the flag covers
    // both sets of arrays.
    bool empty = true;

    // Appends one element to every result array, so that position n in each belongs to the same
    // result; skipping a column would shift the later rows against each other. The order of the
    // calls is the column order of BATCH_WRITE's r.
    void AddResult(const PgUpload& u, const PlayerBeforeUpload& player, const std::string& tournamentId,
                   const AppliedResult& applied) {
        const auto& item = *applied.item;
        const auto& r = item.result;
        const auto& e = applied.effect;
        auto* c = results.data();
        c[0].Add(u.key);
        c[1].Add(static_cast<std::int64_t>(r.time));
        c[2].Add(static_cast<std::int64_t>(r.order));
        c[3].Add(static_cast<std::int64_t>(r.participants));
        c[4].Add(static_cast<std::int64_t>(r.level.id));
        c[5].Add(static_cast<std::int64_t>(r.level.version));
        c[6].Add(static_cast<std::int64_t>(r.carId));
        c[7].Add(static_cast<bool>(r.isCompleted));
        c[8].Add(static_cast<bool>(r.isVideoWatched));
        // The change this one result made, which can be negative: from 100 to 130 trophies gives
        // 30, from 100 to 92 gives -8.
        c[9].Add(static_cast<std::int64_t>(e.trophyAfter - applied.trophyBefore));
        c[10].Add(static_cast<std::int64_t>(e.gold));
        c[11].Add(static_cast<std::int64_t>(e.crowns));
        c[12].Add(item.ghostVerdict);
        c[13].Add(u.now);
        c[14].Add(applied.goldAfter);
        c[15].Add(tournamentId);
        c[16].Add(static_cast<std::int64_t>(applied.trophyBefore));
        c[17].Add(player.nickname);
        c[18].Add(player.country);
        // A run that stores no ghost still adds an empty element, to keep this array as long as
        // the others.
        c[19].Add(applied.storesGhost ? r.record : std::string());
        empty = false;
    }
    // Sends final values, not differences. That holds because BATCH_READ locked the player's row
    // before the plan was made, and because a batch has one upload per player, so each id appears
    // once in the UPDATE.
    void AddPlayer(std::int64_t key, const UploadPlan& plan) {
        auto* c = players.data();
        c[0].Add(key);
        c[1].Add(static_cast<std::int64_t>(plan.totals.trophy));
        c[2].Add(static_cast<std::int64_t>(plan.maxTrophy));
        c[3].Add(static_cast<std::int64_t>(plan.totals.crownLevel));
        c[4].Add(static_cast<std::int64_t>(plan.totals.gold));
        c[5].Add(UploadHex(EncodeHistory(plan.history)));
    }
};

}  // namespace

// Both limits are raised to at least 1. With no lanes, Queue would divide by zero; with a batch
// size of 0, Run would take nothing from a waiting queue and loop without end.
PgUploadWriter::PgUploadWriter(PgDatabase& db, int lanes, std::size_t maxBatch)
    : _db(db), _maxBatch(std::max<std::size_t>(1, maxBatch)) {
    for (int i = 0; i < std::max(1, lanes); ++i) _lanes.push_back(std::make_unique<Lane>());
    // Threads start once all lanes exist. Each gets a plain pointer to its lane, which stays valid
    // because the lane is held by unique_ptr and the destructor joins the thread first.
    for (auto& lane : _lanes) lane->thread = std::thread([this, l = lane.get()] { Run(*l); });
}

PgUploadWriter::~PgUploadWriter() {
    _stopping = true;
    // The flag is set outside the mutexes, so each one is taken briefly before notifying. A lane
    // that has just seen the old flag is then already waiting when the notification comes, and
    // can't miss it.
    for (auto& lane : _lanes) {
        { std::lock_guard lock(lane->mutex); }
        lane->changed.notify_all();
    }
    for (auto& lane : _lanes) lane->thread.join();
}

void PgUploadWriter::Queue(std::unique_ptr<PgUpload> upload) {
    // The cast to unsigned keeps the index valid for a negative key too. With 4 lanes, key 10 goes
    // to lane 2 every time, which is what keeps a player's uploads in order.
    auto& lane = *_lanes[static_cast<std::uint64_t>(upload->key) % _lanes.size()];
    {
        std::lock_guard lock(lane.mutex);
        // Tested under the lane's mutex: Run returns when it sees the flag and an empty queue
        // under the same mutex, so an upload accepted here still has a thread to write it.
        if (!_stopping) {
            lane.queue.push_back(std::move(upload));
            upload = nullptr;
        }
    }
    // Still set means it was refused. Its done runs on the caller's thread, after the mutex is
    // released.
    if (upload) {
        upload->done({}, std::make_exception_ptr(DbError("the database is closing")));
        return;
    }
    // Wakes all waiters because Flush waits on the same condition variable; a single wake-up could
    // go to Flush and leave the lane asleep.
    lane.changed.notify_all();
}

// Waits for the lanes one after another, and also for uploads that join a lane's queue before it
// falls idle. Must not be called from an upload's done: writing is still true there, so the lane's
// thread would wait for itself.
void PgUploadWriter::Flush() {
    for (auto& lane : _lanes) {
        std::unique_lock lock(lane->mutex);
        lane->changed.wait(lock, [&] { return lane->queue.empty() && !lane->writing; });
    }
}

void PgUploadWriter::Run(Lane& lane) {
    std::vector<std::unique_ptr<PgUpload>> batch;
    std::unordered_set<std::int64_t> players;
    for (;;) {
        {
            std::unique_lock lock(lane.mutex);
            lane.changed.wait(lock, [&] { return !lane.queue.empty() || _stopping; });
            if (lane.queue.empty()) return;  // stopping, and everything written
            // One upload per player in a batch: a second one plans on the first one's outcome, next time.
            players.clear();
            // Stops at the first repeated player instead of skipping over it, so the queue's order
            // is kept. With keys 7, 9, 7 waiting, this batch takes 7 and 9, and the second 7 leads
            // the next one.
            while (!lane.queue.empty() && batch.size() < _maxBatch && players.insert(lane.queue.front()->key).second) {
                batch.push_back(std::move(lane.queue.front()));
                lane.queue.pop_front();
            }
            // Set under the same lock that emptied the queue, so Flush can't find the queue empty
            // while the batch is still unwritten.
            lane.writing = true;
        }
        Write(batch);
        for (auto& upload : batch) {
            auto& u = *upload;
            // A failed transaction can leave planned totals behind, so the error is tested as well
            // as the count. Settling comes before done, which means the claim is closed by the
            // time the caller hears the outcome.
            u.claim.Settle(*u.starts, u.key, !u.error && u.totals.applied > 0);
            u.done(u.error ? PlayerTotals{} : std::move(u.totals), u.error);
        }
        batch.clear();
        {
            std::lock_guard lock(lane.mutex);
            lane.writing = false;
        }
        lane.changed.notify_all();
    }
}

void PgUploadWriter::Write(std::vector<std::unique_ptr<PgUpload>>& batch) {
    try {
        WriteTogether(batch);
        return;
    } catch (...) {
        // A batch of one has nobody else to blame, so its error is final and it isn't run a second
        // time.
        if (batch.size() == 1) {
            batch.front()->error = std::current_exception();
            return;
        }
    }
    // Alone, each upload finds its own outcome.
    for (auto& upload : batch) {
        std::vector<std::unique_ptr<PgUpload>> one;
        one.push_back(std::move(upload));
        try {
            WriteTogether(one);
        } catch (...) {
            one.front()->error = std::current_exception();
        }
        // Hands the upload back to its slot in the batch, where Run still has to settle it and
        // call its done.
        upload = std::move(one.front());
    }
}

void PgUploadWriter::WriteTogether(std::vector<std::unique_ptr<PgUpload>>& batch) {
    PgArray keys;
    std::int64_t now = 0;
    for (const auto& u : batch) {
        keys.Add(u->key);
        // One clock serves the whole batch for the running tournament and for expired salts:
        // uploads at 100 and 105 are both judged at 105. The stored rows keep each upload's own
        // time.
        now = std::max(now, u->now);
    }
    const std::string keysText = keys.Text();
    _db.WriteInTurn(
        [&](PgTx& tx) {
            // Everything built in this function is local, because a lost race runs it again from
            // the start. What it writes into an upload is reset below, except for the claim, which
            // is kept across runs.
            std::unordered_map<std::int64_t, pqxx::row> rows;
            auto read = tx.Exec(BATCH_READ, keysText, now);
            for (const auto& row : read) rows.emplace(row[0].as<std::int64_t>(), row);
            struct Planned {
                PgUpload* upload;
                PlayerBeforeUpload player;
                std::string tournamentId;
                UploadPlan plan;
            };
            std::vector<Planned> changing;
            PgArray saltKeys, saltExpiries;
            bool anySalt = false;
            for (auto& upload : batch) {
                auto& u = *upload;
                u.totals = {};
                u.error = nullptr;
                auto found = rows.find(u.key);
                // An id without a row in the read has no account. Just this upload fails, and the
                // rest of the batch goes on.
                if (found == rows.end()) {
                    u.error = std::make_exception_ptr(DbError("no such account"));
                    continue;
                }
                const auto& row = found->second;
                PlayerBeforeUpload player;
                player.trophy = row[1].as<int>();
                player.gold = row[2].as<std::int64_t>();
                player.crownLevel = row[3].as<int>();
                player.maxTrophy = row[4].as<int>();
                player.nickname = row[5].as<std::string>();
                player.country = row[6].as<std::string>();
                player.history = DecodeHistory(pqxx::binarystring(row[7]).str());
                const std::string tournamentId = row[8].as<std::string>();
                UploadPlan plan = PlanUpload(u.key, player, *u.results, u.effect, u.remembered, *u.starts, u.claim);
                u.totals = plan.totals;
                // Totals are already set, so an upload with nothing new to apply still reports
                // them. It takes no salt and writes no row.
                if (plan.applied.empty()) continue;
                // A salt key of 0 means the upload brings no salt to take; the check on the taken
                // salts below skips it in the same way.
                if (u.salt.key != 0) {
                    saltKeys.Add(static_cast<std::int64_t>(u.salt.key));
                    saltExpiries.Add(u.salt.expiresAt);
                    anySalt = true;
                }
                changing.push_back(Planned{&u, std::move(player), tournamentId, std::move(plan)});
            }
            std::unordered_set<std::int64_t> taken;
            if (anySalt)
                for (const auto& row : tx.Exec(BATCH_SALTS, saltKeys.Text(), saltExpiries.Text(), now))
                    taken.insert(row[0].as<std::int64_t>());
            BatchRows write;
            for (auto& planned : changing) {
                auto& u = *planned.upload;
                // The same cast as when the key was sent, since a key above the signed range comes
                // back negative. The totals are cleared along with setting the error, so a replay
                // reports nothing applied, and its planned rows are left out of the write.
                if (u.salt.key != 0 && !taken.contains(static_cast<std::int64_t>(u.salt.key))) {
                    u.totals = {};
                    u.error = std::make_exception_ptr(SaltTaken());
                    continue;
                }
                for (const auto& applied : planned.plan.applied)
                    write.AddResult(u, planned.player, planned.tournamentId, applied);
                write.AddPlayer(u.key, planned.plan);
            }
            // With salts in play the result is true even if every upload proved a replay, because
            // BATCH_SALTS may have deleted expired rows that still need the commit.
            if (write.empty) return anySalt;  // nothing new (or only replays): change nothing else
            const auto& c = write.results;
            const auto& p = write.players;
            // The order follows the parameter numbers: the 20 result arrays are $1 to $20, then
            // the 6 player arrays are $21 to $26. A new column needs its place here, in BatchRows
            // and in BATCH_WRITE.
            tx.Exec(BATCH_WRITE, c[0].Text(), c[1].Text(), c[2].Text(), c[3].Text(), c[4].Text(), c[5].Text(),
                    c[6].Text(), c[7].Text(), c[8].Text(), c[9].Text(), c[10].Text(), c[11].Text(), c[12].Text(),
                    c[13].Text(), c[14].Text(), c[15].Text(), c[16].Text(), c[17].Text(), c[18].Text(), c[19].Text(),
                    p[0].Text(), p[1].Text(), p[2].Text(), p[3].Text(), p[4].Text(), p[5].Text());
            return true;
        },
        [&] {
            // In commit order, before any later upload of these players (they are this lane's).
            for (auto& upload : batch)
                if (!upload->error && upload->totals.applied > 0 && upload->afterCommit)
                    upload->afterCommit(upload->totals);
        });
}

}  // namespace zk::server
