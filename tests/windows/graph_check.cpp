// Plays a file as a Windows player would, with nothing of ours in the graph but a source pin and the registered
// decoder filter: the system's graph manager must find the filter by itself and connect it to a video renderer.
//
//   graph-check FILE.avi [FOURCC]   plays the file to its end, with a pause and a flush half-way, and checks each step
//   graph-check --help-page         shows the filter's property frame for a few seconds
//
// It pauses for two seconds where a screenshot may be taken, and says so on standard output.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "avi_reader.h"
#include "filter_graph.h"
#include "qumo/filter.h"

namespace qumo::test {
namespace {

// REFERENCE_TIME counts units of 100 ns.
constexpr REFERENCE_TIME kSecond = 10'000'000;
constexpr DWORD kScreenshotPause = 2000;

void check(HRESULT result, const std::string& what) {
    // Success codes other than S_OK pass, since only negative values fail. The number is printed
    // as signed decimal: 0x80004005 appears as -2147467259.
    if (FAILED(result)) throw std::runtime_error(what + " (" + std::to_string(result) + ")");
}

void say(const char* text) {
    std::printf("%s\n", text);
    // Piped output is held back in a buffer; without the flush, a script waiting for "paused"
    // would read it after the pause had passed.
    std::fflush(stdout);
}

template <class T>
void release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

IBaseFilter* createDecoder() {
    IBaseFilter* decoder = nullptr;
    check(CoCreateInstance(CLSID_QumoVideoDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                           reinterpret_cast<void**>(&decoder)),
          "the decoder filter is not registered");
    // The caller owns this reference and must release it.
    return decoder;
}

void describeOutput(IBaseFilter* decoder) {
    IPin* output = nullptr;
    // A transform filter finds its pins by the short names "In" and "Out".
    if (FAILED(decoder->FindPin(L"Out", &output))) return;
    AM_MEDIA_TYPE type{};
    if (SUCCEEDED(output->ConnectionMediaType(&type))) {
        if (const BITMAPINFOHEADER* header = HeaderOfVideoType(&type)) {
            // Values up to 3 are numeric codes and print as "RGB "; larger ones are FourCCs,
            // printed from their own bytes. The precision of 4 in the format is needed because
            // those bytes have no terminator.
            const uint32_t code = header->biCompression;
            std::printf("  decoder output: %.4s, %d bits, %ld x %ld, %lu bytes\n",
                        code > 3 ? reinterpret_cast<const char*>(&code) : "RGB ", header->biBitCount,
                        static_cast<long>(header->biWidth), static_cast<long>(header->biHeight),
                        static_cast<unsigned long>(header->biSizeImage));
        }
        // ConnectionMediaType allocates the format block, and its caller has to free it.
        FreeMediaType(type);
    }
    output->Release();
}

// Which of the graph's filters are ours and which render video.
void expectDecoderAndRenderer(IGraphBuilder* graph) {
    IEnumFilters* filters = nullptr;
    check(graph->EnumFilters(&filters), "the graph does not list its filters");
    bool decoder = false, renderer = false;
    // Next hands out a reference with each filter, which the loop's last clause gives back.
    for (IBaseFilter* filter = nullptr; filters->Next(1, &filter, nullptr) == S_OK; filter->Release()) {
        CLSID id{};
        filter->GetClassID(&id);
        FILTER_INFO info{};
        filter->QueryFilterInfo(&info);
        // QueryFilterInfo adds a reference to the graph; kept, it would hold the graph alive after
        // play releases it.
        release(info.pGraph);
        std::printf("  in the graph: %ls\n", info.achName);
        if (id == CLSID_QumoVideoDecoder) describeOutput(filter);
        decoder = decoder || id == CLSID_QumoVideoDecoder;
        // One renderer of these classes is enough, as the system decides which it connects.
        renderer = renderer || id == CLSID_VideoRenderer || id == CLSID_VideoRendererDefault ||
                   id == CLSID_VideoMixingRenderer || id == CLSID_VideoMixingRenderer9;
    }
    filters->Release();
    if (!decoder) throw std::runtime_error("the graph manager did not choose our decoder filter");
    if (!renderer) throw std::runtime_error("the graph manager connected no video renderer");
}

void deliverAll(host::ChunkSource& source, const std::vector<std::vector<uint8_t>>& chunks, size_t first, size_t end,
                REFERENCE_TIME frame) {
    for (size_t i = first; i < end; ++i) {
        // Times count from the first chunk of the range, so each call starts again at 0. With
        // 400,000 units a frame, the fourth chunk starts at 1,200,000, or 0.12 s.
        const REFERENCE_TIME start = static_cast<REFERENCE_TIME>(i - first) * frame;
        check(source.deliver({chunks[i], start, start + frame, true, false, i == first}), "a chunk is refused");
    }
}

int play(const char* path, const char* fourCCText) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(std::string(path) + " cannot be opened");
    host::AviReader avi(file);
    std::vector<std::vector<uint8_t>> chunks;
    // Starts at 1 so that the buffer size given to the source is not zero, even if every chunk is
    // empty.
    size_t largest = 1;
    for (std::vector<uint8_t> chunk; avi.readChunk(chunk);) {
        largest = std::max(largest, chunk.size());
        // Empty chunks are dropped and take no time, since deliverAll derives times from the index
        // in this list.
        if (!chunk.empty()) chunks.push_back(chunk);
    }
    // A single chunk would make the first half empty, and nothing would be delivered before the
    // pause.
    if (chunks.size() < 2) throw std::runtime_error("the file holds too few chunks");
    uint32_t fourCC = avi.video().fourCC;
    // An argument of any other length is ignored and the file's own code stays.
    if (fourCCText != nullptr && std::strlen(fourCCText) == 4) std::memcpy(&fourCC, fourCCText, 4);
    // The rate divided by the scale is the number of frames a second: rate 25 and scale 1 give
    // 400,000 units. A rate of 0 falls back to 25 frames a second.
    const REFERENCE_TIME frame = avi.video().rate != 0 ? kSecond * avi.video().scale / avi.video().rate : kSecond / 25;

    auto* source = new host::ChunkSource(host::videoInputType(fourCC, avi.video().width, avi.video().height, frame),
                                         static_cast<long>(largest));
    // Our own reference keeps the source alive until the end of play, whatever the graph releases.
    source->NonDelegatingAddRef();
    IGraphBuilder* graph = nullptr;
    IMediaControl* control = nullptr;
    IMediaEvent* events = nullptr;
    check(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                           reinterpret_cast<void**>(&graph)),
          "there is no filter graph manager");
    check(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), "no IMediaControl");
    check(graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)), "no IMediaEvent");
    // The source has to be in the graph before its pin is rendered; Render then looks for the
    // filters that follow it.
    check(graph->AddFilter(source, L"Chunk source"), "the graph refuses the source");
    check(graph->Render(source->pin()), "the graph manager cannot render the source pin");
    say("rendered");
    expectDecoderAndRenderer(graph);

    const size_t half = chunks.size() / 2;
    check(control->Run(), "the graph does not run");
    deliverAll(*source, chunks, 0, half, frame);
    check(control->Pause(), "the graph does not pause");
    say("paused");
    Sleep(kScreenshotPause);
    // As a seek does: flush, and start again from the first picture, a key frame.
    check(source->flush(), "the flush fails");
    // Comes after the flush and before any new chunk, because the times of the second delivery
    // start at 0 again.
    check(source->newSegment(0, kSecond * 3600), "the new segment fails");
    check(control->Run(), "the graph does not run again");
    say("running after the flush");
    deliverAll(*source, chunks, 0, chunks.size(), frame);
    check(source->endOfStream(), "the end of the stream fails");
    long code = 0;
    // The timeout is in milliseconds: the playing time, converted from 100 ns units, plus 10
    // seconds. For 250 chunks of 400,000 units that is 10,000 + 10,000.
    check(events->WaitForCompletion(static_cast<long>(chunks.size() * frame / 10'000 + 10'000), &code),
          "the graph does not play to its end");
    // The wait also ends on an error or when the user closes the video window, so its success
    // alone does not prove that the file played through.
    if (code != EC_COMPLETE) throw std::runtime_error("the graph ends with event " + std::to_string(code));
    say("complete");
    // The graph is stopped while its interfaces are still held, and the source goes last.
    control->Stop();
    release(events);
    release(control);
    release(graph);
    source->NonDelegatingRelease();
    return 0;
}

// Shared by the two threads of the help page check: true while the frame may be open, and cleared
// to tell closeFrameLater that its work is done.
std::atomic<bool> frameShown{false};

BOOL CALLBACK closeWindow(HWND window, LPARAM) {
    // Posted, not sent, so that the closing thread does not wait for the window's thread to handle
    // it.
    PostMessageA(window, WM_CLOSE, 0, 0);
    // TRUE goes on to the thread's next window.
    return TRUE;
}

// Closes the windows of the thread that shows the frame; ends the process when they stay.
DWORD WINAPI closeFrameLater(void* frameThread) {
    Sleep(kScreenshotPause + 1000);
    say("closing the property frame");
    // The parameter carries a thread id in the pointer's value and is never dereferenced.
    const auto thread = static_cast<DWORD>(reinterpret_cast<uintptr_t>(frameThread));
    // Tries for about 5 seconds, 50 times 100 ms, since one message may not be enough to close the
    // frame.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (!frameShown) return 0;
        EnumThreadWindows(thread, closeWindow, 0);
        Sleep(100);
    }
    say("the property frame does not close");
    // The main thread is still inside OleCreatePropertyFrame and cannot return, so only ending the
    // process gets out.
    ExitProcess(3);
}

int showHelpPage() {
    IBaseFilter* decoder = createDecoder();
    ISpecifyPropertyPages* pages = nullptr;
    check(decoder->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), "no property pages");
    CAUUID ids{};
    check(pages->GetPages(&ids), "the filter names no pages");
    pages->Release();
    if (ids.cElems != 1 || ids.pElems[0] != CLSID_QumoHelpPage) throw std::runtime_error("not the help page");
    // Started before the frame is shown, because OleCreatePropertyFrame returns only once the
    // frame has closed.
    const HANDLE closer = CreateThread(
        nullptr, 0, closeFrameLater, reinterpret_cast<void*>(static_cast<uintptr_t>(GetCurrentThreadId())), 0, nullptr);
    // The closer sleeps for 3 seconds before it first reads this flag, which leaves time to set it
    // after the thread starts.
    frameShown = true;
    say("showing the help page");
    IUnknown* objects[] = {decoder};
    const HRESULT result =
        OleCreatePropertyFrame(nullptr, 40, 40, L"Qumo Video Decoder 0007", 1, objects, ids.cElems, ids.pElems,
                               MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), 0, nullptr);
    // Has to be cleared before the wait below; otherwise the closer would use up its attempts and
    // end the process with 3.
    frameShown = false;
    CoTaskMemFree(ids.pElems);
    if (closer != nullptr) {
        WaitForSingleObject(closer, INFINITE);
        CloseHandle(closer);
    }
    decoder->Release();
    // Checked last, so that a failure is thrown only after the thread has ended and the ids and
    // decoder are released.
    check(result, "the property frame cannot be shown");
    return 0;
}

}  // namespace
}  // namespace qumo::test

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: graph-check FILE.avi [FOURCC] | --help-page\n");
        return 2;
    }
    // The property frame is OLE user interface, which needs a single-threaded apartment.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    // Stays 1 when a check throws; 2 means wrong usage, and 3 comes from closeFrameLater.
    int status = 1;
    try {
        status = std::strcmp(argv[1], "--help-page") == 0 ? qumo::test::showHelpPage()
                                                          : qumo::test::play(argv[1], argc > 2 ? argv[2] : nullptr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "graph-check: %s\n", error.what());
    }
    CoUninitialize();
    return status;
}
