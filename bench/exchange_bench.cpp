// Saving and opening a large drawing in each format, beside zlib's own deflate and inflate
// of the same bytes, which bound what the package path can reach.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "exchange/exchange.h"
#include "exchange/vsdx_writer.h"
#include "exchange/zip_archive.h"
#include "model/json_format.h"
#include "platform/files.h"

using namespace tolvane;
namespace fs = std::filesystem;

namespace {

// Gives the same drawing at each call, so that times compare between runs. Shapes take the ids 1
// to 10000 and connectors 10001 to 20000; the shape at index i therefore has the id i + 1, which
// the connectors count on.
DiagramDocument large_drawing() {
    DiagramDocument doc = new_document();
    doc.pages[0].page_size = PageSize::LargeArchitecture;
    DiagramPage& p = doc.pages[0];
    uint64_t id = 1;
    for (int i = 0; i < 10000; ++i) {
        auto kind = static_cast<ShapeKind>(i % kShapeKindCount);
        // The Japanese text and the ampersand bring multi-byte characters and escaping into the
        // work, since XML cannot hold a bare ampersand.
        p.shapes.push_back(new_shape(id++, kind, float(i % 100) * 21.5f, float(i / 100) * 13.25f,
                                     "図形 " + std::to_string(i) + " & テキスト"));
    }
    for (int i = 0; i < 10000; ++i) {
        DiagramConnector c;
        c.id = id++;
        c.from_shape_id = uint64_t(i + 1);
        c.from_port = static_cast<PortSide>(i % 5);
        // 7919 shares no factor with 10000, so each shape is the target of exactly one connector
        // and the ends scatter over the grid: i = 1 joins shape 2 to shape 7920. For i = 0 and i =
        // 5000 the target is the source itself. The largest product, 79,182,081, fits an int.
        c.to_shape_id = uint64_t((i * 7919) % 10000 + 1);
        c.to_port = static_cast<PortSide>((i + 2) % 5);
        c.label = i % 4 ? "" : "はい";
        c.stroke_color = ColorRgba{0x28, 0x5E, 0xA8, 255};
        c.stroke_width = 2.0f;
        p.connectors.push_back(c);
    }
    // 20001 here, the first id not in use.
    doc.next_id = id;
    return doc;
}

struct Fixture {
    DiagramDocument doc = large_drawing();
    fs::path dir;
    std::vector<std::pair<std::string, std::string>> entries;  // the package's uncompressed parts
    std::string model_text;

    Fixture() {
        std::random_device rd;
        // The random number keeps two runs at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("tolvane_bench_" + std::to_string(rd()));
        fs::create_directories(dir);
        save_document(doc, dir / "full.vsdx");
        save_document(doc, dir / "drawing.tolv");
        std::string zip = *write_visio_package(doc);
        Result<ZipReader> reader = ZipReader::open(zip);
        ZipWriter pages_only;
        bool failed = false;
        // The parts are fetched by name, so one that the writer gains is not measured until it is
        // listed here too.
        for (const char* name : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                                 "visio/document.xml", "visio/_rels/document.xml.rels", "visio/pages/pages.xml",
                                 "visio/pages/_rels/pages.xml.rels", "visio/pages/page1.xml", "visio/tolvane_model.json"}) {
            std::string content;
            reader->read(name, content);
            // The model part is left out of pages_only.vsdx, so opening that file has only the
            // Visio parts to go by. It still joins the entries below, as the zlib figures cover
            // the whole package; the move comes last because content is used up by it.
            if (std::string_view(name) == kModelPartName) model_text = content;
            else pages_only.start_entry(name, content, &failed);
            entries.push_back({name, std::move(content)});
        }
        write_file_atomic(dir / "pages_only.vsdx", *pages_only.finish());
    }
    ~Fixture() {
        // With an error_code a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built at the first call and destroyed, with its folder, at normal exit. The benchmarks call it
// ahead of their loops, so building it is not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

std::string deflate_raw(const std::string& in) {
    z_stream z{};
    // Negative window bits give a raw deflate stream without zlib's header and checksum, the form
    // ZIP entries hold.
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after the set-up, whose parameters it depends on. With that much room
    // a single call with Z_FINISH completes the stream, and the string is then cut to the bytes
    // written.
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// size has to be the unpacked length, which the caller keeps beside the compressed bytes: a
// smaller one cuts the output short, a larger one leaves zero bytes at its end.
std::string inflate_raw(const std::string& in, size_t size) {
    z_stream z{};
    inflateInit2(&z, -15);
    std::string out(size, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return out;
}

// Compression alone, without making the parts or writing a file: the share of BM_SaveVsdx that
// goes to zlib's work.
void BM_ZlibDeflatePackageParts(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        for (auto& [name, bytes] : f.entries) benchmark::DoNotOptimize(deflate_raw(bytes));
}

void BM_SaveVsdx(benchmark::State& state) {
    Fixture& f = fixture();
    // Writes to a name of its own, so the files that the opening benchmarks read stay as the
    // fixture made them.
    for (auto _ : state) benchmark::DoNotOptimize(save_document(f.doc, f.dir / "out.vsdx"));
}

void BM_ZlibInflatePartsAndReadModel(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<std::pair<std::string, size_t>> compressed;
    // Compressed ahead of the loop, so that only inflating and parsing the model text are timed,
    // to set beside BM_OpenVsdxModelPart.
    for (auto& [name, bytes] : f.entries) compressed.push_back({deflate_raw(bytes), bytes.size()});
    for (auto _ : state) {
        for (auto& [bytes, size] : compressed) benchmark::DoNotOptimize(inflate_raw(bytes, size));
        benchmark::DoNotOptimize(document_from_json(f.model_text));
    }
}

void BM_OpenVsdxModelPart(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(open_document(f.dir / "full.vsdx"));
}

void BM_OpenVsdxPageParts(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(open_document(f.dir / "pages_only.vsdx"));
}

void BM_SaveTolv(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(save_document(f.doc, f.dir / "out.tolv"));
}

void BM_OpenTolv(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(open_document(f.dir / "drawing.tolv"));
}

void BM_SaveSvg(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(save_document(f.doc, f.dir / "out.svg"));
}

}  // namespace

// No iteration counts are set, so the library may call a function several times to settle on one;
// the shared fixture spares those calls the set-up.
BENCHMARK(BM_ZlibDeflatePackageParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveVsdx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflatePartsAndReadModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenVsdxModelPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenVsdxPageParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTolv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTolv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSvg)->Unit(benchmark::kMillisecond);
