// What the peers of the TCP/IP field data send. The first byte chooses the reader: 0, the acquisition
// server's lines; 1, its line header; 2, a shot reply, whose layout the next four bytes give; 3, the
// interrogator's lines. The rest is what the peer sent.
#include "FuzzInput.h"
#include "voklib/fieldformats/AcquisitionServer.h"
#include "voklib/interrogator/Interrogator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        LineRewrite rewrite;
        for (const QByteArray& text : bytes.split('\n'))
            if (std::optional<ServerLine> line = ParseServerLine(text))
                rewrite.Apply(*line);
        break;
    }
    case 1: ReadServerLineHeader(bytes); break;
    case 2: {
        if (bytes.size() < 4)
            return 0;
        const auto byte = [&](int index) { return static_cast<std::uint8_t>(bytes[index]); };
        const ShotLayout layout{.DataTraces = byte(0) % 64,
                                .AuxiliaryTraces = byte(1) % 4,
                                .SamplesPerTrace = byte(2) + 1,
                                .TracesPerRecord = byte(3) % 70,
                                .FieldFile = 1,
                                .Shot = 2,
                                .LineId = 3,
                                .UpperLimitKey = TraceHeaderKey::UserDefined1,
                                .LowerLimitKey = TraceHeaderKey::UserDefined2,
                                .WindowVelocity = 150,
                                .Window = 10};
        SeismicRecord record(1, layout.SamplesPerTrace, 1);
        std::vector<AsciiLogEntry> log;
        DecodeShotReply(bytes.mid(4), layout, record, log);
        break;
    }
    default:
        for (const QByteArray& line : bytes.split('\n'))
            iDAS::ParseLine(line);
        break;
    }
    return 0;
}
