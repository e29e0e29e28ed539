// segyio_copy IN OUT: a copy of a SEG-Y file through segyio's C interface, written as a program built on
// that library writes one: the text and binary headers and any extended text headers, then each trace's
// header and samples, the samples turned into native values and back as segyio does for the file's format.
// scripts/bench-scale times it beside dd and the run_flow copy, and checks that the output is the input's
// bytes.
#include <segyio/segy.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Closer
{
    void operator()(segy_file* file) const { segy_close(file); }
};
using SegyFile = std::unique_ptr<segy_file, Closer>;

/// Where a file's traces lie and what each holds, from its binary header.
struct Layout
{
    int Format = 0;
    int Samples = 0;
    long Start = 0;      ///< byte position of the first trace header
    int SampleBytes = 0; ///< a trace's samples, without its header
    int Traces = 0;
};

std::string Reason(int status)
{
    switch (status) {
    case SEGY_FSEEK_ERROR: return "cannot seek";
    case SEGY_FREAD_ERROR: return "cannot read (the file ends early or cannot be read)";
    case SEGY_FWRITE_ERROR: return "cannot write";
    case SEGY_TRACE_SIZE_MISMATCH:
        return "the bytes after the headers are not a whole number of traces of the binary header's size";
    case SEGY_INVALID_ARGS: return "the binary header's layout does not fit the file";
    default: return "segyio status " + std::to_string(status);
    }
}

void Check(int status, const std::string& path, const std::string& what)
{
    if (status != SEGY_OK)
        throw std::runtime_error(path + ": " + what + ": " + Reason(status));
}

SegyFile Open(const std::string& path, const char* mode, const char* purpose)
{
    errno = 0;
    SegyFile file(segy_open(path.c_str(), mode));
    if (!file)
        throw std::runtime_error(path + ": cannot open it for " + purpose + ": " + std::strerror(errno));
    return file;
}

/// Copies the text header, the binary header and the extended text headers that it counts, and returns
/// the layout of the traces after them.
Layout CopyHeaders(segy_file* input, const std::string& in, segy_file* output, const std::string& out)
{
    std::vector<char> text(segy_textheader_size());
    Check(segy_read_textheader(input, text.data()), in, "the text header");
    Check(segy_write_textheader(output, 0, text.data()), out, "the text header");
    std::vector<char> binary(segy_binheader_size());
    Check(segy_binheader(input, binary.data()), in, "the binary header");
    Check(segy_write_binheader(output, binary.data()), out, "the binary header");

    std::int32_t extended = 0;
    Check(segy_get_bfield(binary.data(), SEGY_BIN_EXT_HEADERS, &extended), in, "the binary header");
    if (extended < 0)
        throw std::runtime_error(in + ": the binary header gives " + std::to_string(extended) +
                                 " extended text headers, a number that segyio cannot place");
    for (int header = 0; header < extended; ++header) {
        const std::string what = "extended text header " + std::to_string(header + 1);
        Check(segy_read_ext_textheader(input, header, text.data()), in, what);
        Check(segy_write_textheader(output, header + 1, text.data()), out, what);
    }

    Layout layout;
    layout.Format = segy_format(binary.data());
    layout.Samples = segy_samples(binary.data());
    if (layout.Samples <= 0)
        throw std::runtime_error(in + ": the binary header gives " + std::to_string(layout.Samples) +
                                 " samples a trace");
    layout.SampleBytes = segy_trsize(layout.Format, layout.Samples);
    if (layout.SampleBytes <= 0)
        throw std::runtime_error(in + ": the binary header's sample format code " +
                                 std::to_string(layout.Format) + " is not one that segyio reads");
    layout.Start = segy_trace0(binary.data());
    Check(segy_set_format(input, layout.Format), in, "the sample format");
    Check(segy_set_format(output, layout.Format), out, "the sample format");
    Check(segy_traces(input, &layout.Traces, layout.Start, layout.SampleBytes), in, "the number of traces");
    return layout;
}

void CopyTraces(segy_file* input, const std::string& in, segy_file* output, const std::string& out,
                const Layout& layout)
{
    char header[SEGY_TRACE_HEADER_SIZE];
    std::vector<char> samples(layout.SampleBytes);
    for (int trace = 0; trace < layout.Traces; ++trace) {
        // The message is made only on a failure, so that it costs the copy nothing.
        const auto check = [trace](int status, const std::string& path, const char* part) {
            if (status != SEGY_OK)
                Check(status, path, "trace " + std::to_string(trace + 1) + part);
        };
        check(segy_traceheader(input, trace, header, layout.Start, layout.SampleBytes), in, "'s header");
        check(segy_readtrace(input, trace, samples.data(), layout.Start, layout.SampleBytes), in,
              "'s samples");
        check(segy_to_native(layout.Format, layout.Samples, samples.data()), in, "'s samples");
        check(segy_from_native(layout.Format, layout.Samples, samples.data()), out, "'s samples");
        check(segy_write_traceheader(output, trace, header, layout.Start, layout.SampleBytes), out,
              "'s header");
        check(segy_writetrace(output, trace, samples.data(), layout.Start, layout.SampleBytes), out,
              "'s samples");
    }
}

void Copy(const std::string& in, const std::string& out)
{
    const SegyFile input = Open(in, "rb", "reading");
    SegyFile output = Open(out, "w+b", "writing");
    const Layout layout = CopyHeaders(input.get(), in, output.get(), out);
    CopyTraces(input.get(), in, output.get(), out, layout);
    // What is still buffered is written here, so that a full disk is reported.
    Check(segy_flush(output.get(), false), out, "the last traces");
    Check(segy_close(output.release()), out, "closing it");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Usage: segyio_copy IN OUT\n", stderr);
        return EXIT_FAILURE;
    }
    try {
        Copy(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "segyio_copy: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
