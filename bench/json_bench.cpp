// Writing and reading a large drawing, against nlohmann::json's parse and dump(2) of the same text.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "model/json_format.h"

using namespace tolvane;

namespace {

DiagramDocument large_drawing() {
    static const char* const words[] = {"受付処理", "在庫確認", "出荷手配", "請求書発行", "顧客データベース", "承認待ち"};
    DiagramDocument doc = new_document();
    DiagramPage& page = current_page_mut(doc);
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
        auto kind = static_cast<ShapeKind>(i % kShapeKindCount);
        std::string text = std::string(words[i % 6]) + " " + std::to_string(i);
        // Every seventh text gets a second line, so the JSON also holds escaped line breaks; shape
        // 14 gets step number 14 % 13 = 1.
        if (i % 7 == 0) text += "\n（第" + std::to_string(i % 13) + "工程）";
        page.shapes.push_back(new_shape(doc.next_id++, kind, 40.0f + (i % 100) * 170.5f, 30.0f + (i / 100) * 110.25f, text));
    }
    for (int i = 0; i < count; ++i) {
        DiagramConnector c;
        c.id = doc.next_id++;
        // Counts on next_id starting at 1 in a new document, so that shape i has id 1 + i. The
        // modulo closes the ring: the last connector runs from shape 10000 back to shape 1.
        c.from_shape_id = 1 + i;
        c.to_shape_id = 1 + (i + 1) % count;
        c.from_port = static_cast<PortSide>(i % 5);
        c.to_port = static_cast<PortSide>((i + 2) % 5);
        c.label = i % 3 == 0 ? "はい" : i % 3 == 1 ? "いいえ" : "";
        c.routing = static_cast<ConnectorRouting>(i % 3);
        c.arrow = static_cast<ArrowStyle>(i % 5);
        c.stroke_color = {30, 91, 182, 255};
        c.stroke_width = 1.5f + (i % 4) * 0.25f;
        c.dash = static_cast<DashStyle>(i % 2);
        page.connectors.push_back(c);
    }
    return doc;
}

const DiagramDocument& drawing() {
    static const DiagramDocument doc = large_drawing();
    return doc;
}

// Serialized once, on the first call, and shared as input and as byte count, so all four rates
// rest on the same size.
const std::string& text() {
    static const std::string t = *document_to_json(drawing());
    return t;
}

void BM_TolvaneWrite(benchmark::State& state) {
    for (auto _ : state) {
        Result<std::string> out = document_to_json(drawing());
        benchmark::DoNotOptimize(out);
    }
    // Asking for the size after the loop keeps a first serialization inside text() out of the
    // measured time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}

void BM_TolvaneRead(benchmark::State& state) {
    for (auto _ : state) {
        Result<DiagramDocument> doc = document_from_json(text());
        if (!doc) state.SkipWithError(doc.error().c_str());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}

void BM_NlohmannParse(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text());
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}

void BM_NlohmannDump2(benchmark::State& state) {
    // Parsed before the loop, so only the dump is timed.
    const nlohmann::json j = nlohmann::json::parse(text());
    for (auto _ : state) {
        std::string out = j.dump(2);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
}

}  // namespace

BENCHMARK(BM_TolvaneWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TolvaneRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
