// The push codec against bare zlib on the same bodies, storing a fetched batch against raw
// SQLite inserts in one transaction, and the message centre's page read at two store sizes.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/PushFrame.h"
#include "core/app/AppKeys.h"
#include "platform/base/AppHome.h"
#include "platform/base/Compression.h"
#include "platform/base/Log.h"
#include "platform/base/SettingsStore.h"
#include "push/socket/VKTFrameReader.h"
#include "push/socket/VKTSocketEncoder.h"
#include "push/store/VKTMessageSqliteEngine.h"

namespace {

using nlohmann::json;

// Twenty bytes, stored in settings by Home and appended by fetchBody after the id, so the bare
// zlib runs compress a 28-byte body (8 id bytes plus the key).
const VKTBytes kKey(20, 0x5a);

// A home of its own, with the socket key the fetch and acknowledgement carry.
struct Home {
  Home() {
    char pattern[] = "/tmp/pelorin-bench-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array rather
    // than a string literal.
    path = ::mkdtemp(pattern);
    base::AppHome::setPath(path);
    base::Log::setQuiet(true);
    base::SettingsStore::standard()->setBytes(keys::kSocketSecretKey, kKey);
  }
  // Runs at program exit, because the only Home is the function static in home(), and it removes
  // the whole temporary tree.
  ~Home() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

Home& home() {
  // Built on the first call only, so each benchmark that needs the home or the key calls home()
  // first; the pure zlib benchmarks never call it.
  static Home h;
  return h;
}

VKTBytes fetchBody(std::uint64_t id) {
  VKTBytes body(8);
  // Writes the id big-endian: i = 0 shifts by 56 and takes the top byte. For example, 123456789
  // (0x075BCD15) becomes 00 00 00 00 07 5B CD 15.
  for (int i = 0; i < 8; ++i) body[i] = static_cast<std::uint8_t>(id >> (56 - 8 * i));
  body.insert(body.end(), kKey.begin(), kKey.end());
  return body;
}

// The id is appended to the message text, so every message in a batch has a different body.
json entry(std::uint64_t id) {
  return {{"msg", "您的提问已有商家回复，请到我的提问中查看。编号 " + std::to_string(id)},
          {"msg_id", id},
          {"type", "提问通知"},
          {"time", "2024-05-01 10:00:00"},
          {"user_id", "25"}};
}

// Ids run from 1001 to 1000 + messages, and msg_id_max is the last of them; 10 messages give ids
// 1001..1010 and msg_id_max 1010.
VKTBytes batchBody(int messages) {
  json data = json::array();
  for (int i = 1; i <= messages; ++i) data.push_back(entry(1000 + i));
  std::string text = json{{"data", data}, {"msg_id_max", 1000 + messages}, {"secret_key", std::string(40, 'a')}}.dump();
  return VKTBytes(text.begin(), text.end());
}

using benchsupport::frameOf;

// --- Encoding: a 201 fetch frame against compress() of its 28-byte body ---

void BM_EncodeFetchFrame(benchmark::State& state) {
  // Called before the encoder is built, so the settings already hold the socket key.
  home();
  VKTSocketEncoder encoder;
  const json id = 123456789u;
  for (auto _ : state) benchmark::DoNotOptimize(encoder.encodeWithData(id, 201));
}
BENCHMARK(BM_EncodeFetchFrame);

void BM_ZlibCompressFetchBody(benchmark::State& state) {
  const VKTBytes body = fetchBody(123456789u);
  for (auto _ : state) {
    // compressBound gives the worst-case output size, and compress overwrites size with the actual
    // length; allocation stays inside the timed loop.
    uLongf size = ::compressBound(static_cast<uLong>(body.size()));
    VKTBytes out(size);
    ::compress(out.data(), &size, body.data(), static_cast<uLong>(body.size()));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ZlibCompressFetchBody);

// Bare zlib as the codec drives it: one deflate stream, reset per body.
void BM_ZlibDeflateResetFetchBody(benchmark::State& state) {
  const VKTBytes body = fetchBody(123456789u);
  // Zero-initialising leaves zalloc, zfree and opaque null, so zlib uses its default allocator;
  // deflateInit requires those fields to be set.
  z_stream stream{};
  deflateInit(&stream, Z_DEFAULT_COMPRESSION);
  for (auto _ : state) {
    // Reset keeps the state that deflateInit allocated, so the setup is paid once outside the
    // loop, whereas compress() sets up and tears down a stream on every call.
    deflateReset(&stream);
    VKTBytes out(deflateBound(&stream, static_cast<uLong>(body.size())));
    stream.next_in = const_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Output is sized to deflateBound, so Z_FINISH completes the stream in this single call.
    deflate(&stream, Z_FINISH);
    benchmark::DoNotOptimize(out.data());
  }
  deflateEnd(&stream);
}
BENCHMARK(BM_ZlibDeflateResetFetchBody);

// --- Decoding: 202 batch frames against uncompress() of their bodies ---

void BM_DecodeBatchFrame(benchmark::State& state) {
  // frameOf prepends the 16-byte header to the compressed body; the three arguments build frames
  // of 1, 10 and 100 messages.
  const VKTBytes frame = frameOf(202, batchBody(static_cast<int>(state.range(0))));
  VKTFrameReader reader;
  VKTFrame decoded;
  for (auto _ : state) {
    // Each pass appends exactly one whole frame and takes one frame out, so the reader starts
    // every pass with the same amount of data.
    reader.append(frame);
    reader.next(decoded);
    benchmark::DoNotOptimize(decoded.body->data());
  }
  // Counts the full frame, header included, which is 16 + the compressed length per frameOf.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_DecodeBatchFrame)->Arg(1)->Arg(10)->Arg(100);

void BM_ZlibUncompressBatchBody(benchmark::State& state) {
  const VKTBytes body = batchBody(static_cast<int>(state.range(0)));
  const VKTBytes packed = base::zlibCompress(body);
  for (auto _ : state) {
    // uncompress needs its output capacity up front; the original length is known, so the buffer
    // is exact.
    uLongf size = static_cast<uLongf>(body.size());
    VKTBytes out(size);
    ::uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  // The extra 16 counts the header bytes the frame decode also counts, so the two throughput
  // figures compare like for like.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (packed.size() + 16)));
}
BENCHMARK(BM_ZlibUncompressBatchBody)->Arg(1)->Arg(10)->Arg(100);

// Bare zlib as the codec drives it: one inflate stream, reset per body, output size known.
void BM_ZlibInflateResetBatchBody(benchmark::State& state) {
  const VKTBytes body = batchBody(static_cast<int>(state.range(0)));
  const VKTBytes packed = base::zlibCompress(body);
  z_stream stream{};
  inflateInit(&stream);
  for (auto _ : state) {
    inflateReset(&stream);
    VKTBytes out(body.size());
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The output buffer is exactly the original size, so one Z_FINISH call inflates the whole
    // body.
    inflate(&stream, Z_FINISH);
    benchmark::DoNotOptimize(out.data());
  }
  inflateEnd(&stream);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (packed.size() + 16)));
}
BENCHMARK(BM_ZlibInflateResetBatchBody)->Arg(1)->Arg(10)->Arg(100);

// --- Storing a 1,000-message batch ---

constexpr int kBatch = 1000;

std::vector<VKTMessageModel> models() {
  std::vector<VKTMessageModel> out;
  // Ids 1..1000, built once outside the timed loop.
  for (int i = 1; i <= kBatch; ++i) out.push_back(VKTMessageModel::initWithDic(entry(static_cast<std::uint64_t>(i))));
  return out;
}

void BM_StoreBatch(benchmark::State& state) {
  home();
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  store->createTableWithUser_id("25");
  const auto batch = models();
  for (auto _ : state) {
    // Emptying the table is untimed; without it, every pass after the first would insert ids that
    // are already stored.
    state.PauseTiming();
    sqlite3_exec(store->db, "DELETE FROM t_message_25;", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    if (!store->saveMessages(batch)) state.SkipWithError("store failed");
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_StoreBatch)->Unit(benchmark::kMillisecond);

void BM_RawSqliteBatch(benchmark::State& state) {
  home();
  sqlite3* db = nullptr;
  // A separate database file, so these rows never mix with the engine's tables.
  sqlite3_open((base::AppHome::documents() / "raw.db").c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE IF NOT EXISTS t_message_25 (msg_id UNSIGNED BIG INT PRIMARY KEY,msg text NOT NULL,"
               "type text,currentTime text,isread integer);",
               nullptr, nullptr, nullptr);
  const auto batch = models();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(db, "DELETE FROM t_message_25;", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    // BEGIN IMMEDIATE ... COMMIT wraps all 1,000 inserts in one transaction, so there is one
    // commit per pass instead of one per row.
    sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Prepared once per pass; isread is fixed to 0 in the SQL, leaving four parameters to bind.
    sqlite3_prepare_v2(db, "INSERT INTO t_message_25(msg,msg_id,type,currentTime,isread) VALUES (?,?,?,?,0);", -1,
                       &insert, nullptr);
    for (const auto& m : batch) {
      // SQLITE_TRANSIENT makes SQLite copy the text before the call returns.
      sqlite3_bind_text(insert, 1, m.msg.data(), static_cast<int>(m.msg.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 2, static_cast<sqlite3_int64>(m.msg_id));
      sqlite3_bind_text(insert, 3, m.type.data(), static_cast<int>(m.type.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, m.time.data(), static_cast<int>(m.time.size()), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      // Reset lets the same statement run again; the next row rebinds all four parameters.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RawSqliteBatch)->Unit(benchmark::kMillisecond);

// --- Reading the message centre's first page, at 1,000 and at 100,000 stored messages ---

// The table of user `count`, holding `count` messages (ids 1..count), filled once.
std::string filledUser(std::int64_t count) {
  home();
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  const std::string user = std::to_string(count);
  // The user name is the count, so each size gets its own table; a one-row read at offset 0 that
  // comes back empty means the table has not been filled yet, so repeated runs skip the fill.
  if (store->selectUnSystemMessageWithUserId(user, 0, 1).empty()) {
    store->createTableWithUser_id(user);
    std::vector<VKTMessageModel> batch;
    for (std::int64_t i = 1; i <= count; ++i) {
      auto model = VKTMessageModel::initWithDic(entry(static_cast<std::uint64_t>(i)));
      model.user_id = user;
      batch.push_back(std::move(model));
    }
    store->saveMessages(batch);
  }
  return user;
}

void BM_MessagePage(benchmark::State& state) {
  const std::string user = filledUser(state.range(0));
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  for (auto _ : state) {
    auto page = store->selectUnSystemMessageWithUserId(user, 0, 10);
    // Both sizes hold at least 10 messages, so a shorter page means the read failed.
    if (page.size() != 10) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
}
BENCHMARK(BM_MessagePage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same page as one sort of the whole table (the order as a single ORDER BY), for contrast.
void BM_MessagePageSortingTheTable(benchmark::State& state) {
  const std::string user = filledUser(state.range(0));
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  // "msg_id < 0 desc" puts negative ids first, then ids descend; with ids 1..1000 the page is 1000
  // down to 991.
  const std::string sql =
      "SELECT * FROM t_message_" + user + " order by msg_id < 0 desc, msg_id desc limit 0, 10";
  for (auto _ : state) {
    auto page = store->selectMessageWithSql(sql);
    if (page.size() != 10) state.SkipWithError("short page");
    benchmark::DoNotOptimize(page.data());
  }
}
BENCHMARK(BM_MessagePageSortingTheTable)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
