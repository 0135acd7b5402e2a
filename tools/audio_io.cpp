// Audio files for the tools (see audio_io.h).
#include "audio_io.h"

#include "platform/plat_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace {
// Moves audio between files and a PcmAudio. The byte helpers build and split little-endian values
// by shifting, so RIFF fields need no alignment and do not depend on the machine's byte order.
// ReadAudioFile picks a reader by extension: ReadWav loads the file and walks its chunks, while
// ReadOgg lets vorbisfile decode block by block. EncodeOgg builds a complete stream in memory, and
// WriteOgg, like WriteWav, then hands the finished bytes to the atomic writer. After a failed read
// the PcmAudio may be partly filled, so use it only when the reader returned true.
uint32_t Get32(const unsigned char* p) {
    // The top byte is widened to unsigned first, since as an int a value of 128 or more would be
    // shifted into the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t Get16(const unsigned char* p) {
    return (uint16_t)(p[0] | p[1] << 8);
}
void Put32(std::vector<unsigned char>& v, uint32_t x) {
    for (int i = 0; i < 4; i++)
        v.push_back((unsigned char)(x >> (8 * i)));
}
// Whole-file helpers of their own, so that programs other than akaritool (the demo's generator)
// can link this file.
bool ReadBytes(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
// Written whole through the platform's atomic writer: a failed write keeps the old file.
bool WriteBytes(const std::string& path, const std::vector<unsigned char>& v) {
    return PlatHostWriteAtomic(path, v.data(), v.size());
}
void Put16(std::vector<unsigned char>& v, uint16_t x) {
    v.push_back((unsigned char)x);
    v.push_back((unsigned char)(x >> 8));
}
std::string Lower(std::string s) {
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}
} // namespace

bool ReadWav(const std::string& path, PcmAudio& audio, std::string& error) {
    std::vector<unsigned char> f;
    // The comma operator stores the message and then yields false; the other failure returns here
    // use the same form.
    if (!ReadBytes(path, f)) return error = "cannot read " + path, false;
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) || std::memcmp(f.data() + 8, "WAVE", 4))
        return error = path + ": not a WAVE file", false;
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Eight bytes are needed for a chunk's name and size, which also keeps the subtraction for
    // avail from wrapping. Conversion waits until the walk ends, so fmt and data may come in
    // either order and other chunks are stepped over.
    while (pos + 8 <= f.size()) {
        uint32_t size = Get32(&f[pos + 4]);
        size_t body = pos + 8;
        size_t avail = f.size() - body;
        if (!std::memcmp(&f[pos], "fmt ", 4) && size >= 16 && avail >= 16) {
            format = Get16(&f[body]);
            channels = Get16(&f[body + 2]);
            rate = (int)Get32(&f[body + 4]);
            bits = Get16(&f[body + 14]);
            // The extensible form of the header keeps the actual format code at offset 24 of the
            // chunk, so 26 bytes must be present to read it.
            if (format == 0xFFFE && size >= 26 && avail >= 26) format = Get16(&f[body + 24]);
        } else if (!std::memcmp(&f[pos], "data", 4)) {
            data = &f[body];
            // The declared size is capped at what the file holds, so a file cut short still gives
            // the samples it has.
            dataSize = std::min<size_t>(size, avail);
        }
        // Chunks are padded to an even length: one of 5 bytes takes up 6.
        pos = body + size + (size & 1);
        if (size > avail) break;
    }
    if (!data || channels <= 0 || rate <= 0) return error = path + ": no fmt or data chunk", false;
    bool isFloat = format == 3;
    if (!(format == 1 || isFloat) || (isFloat && bits != 32) ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return error = path + ": unsupported WAVE sample format", false;
    int bytes = bits / 8;
    size_t n = dataSize / bytes;
    // An incomplete last frame is dropped, so 11 stereo samples become 10 and every frame has all
    // its channels.
    n -= n % channels;
    audio.channels = channels;
    audio.rate = rate;
    audio.samples.resize(n);
    for (size_t i = 0; i < n; i++) {
        const unsigned char* p = data + i * bytes;
        int v;
        if (isFloat) {
            float x;
            std::memcpy(&x, p, 4);
            // Clamping keeps the scaled value within 16 bits: 1.5 becomes 32767 instead of
            // wrapping to a negative sample.
            x = x > 1 ? 1 : x < -1 ? -1 : x;
            v = (int)(x * 32767.0f);
        } else if (bits == 8) {
            // 8-bit WAVE samples are unsigned with silence at 128, so 0 becomes -32768 and 255
            // becomes 32512.
            v = (p[0] - 128) << 8;
        } else if (bits == 16) {
            v = (int16_t)Get16(p);
        } else if (bits == 24) {
            // The three bytes go to the top of a 32-bit word so that their sign bit lands in its
            // sign bit; shifting back by 16 keeps the upper two. Bytes 00 00 80 give -32768.
            v = (int32_t)((uint32_t)p[0] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 24) >> 16;
        } else {
            v = (int32_t)Get32(p) >> 16;
        }
        audio.samples[i] = (int16_t)v;
    }
    return true;
}

bool WriteWav(const std::string& path, const PcmAudio& audio) {
    std::vector<unsigned char> v;
    uint32_t dataBytes = (uint32_t)(audio.samples.size() * 2);
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk's header make 36.
    Put32(v, 36 + dataBytes);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, (uint16_t)audio.channels);
    Put32(v, (uint32_t)audio.rate);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(v, (uint32_t)(audio.rate * audio.channels * 2));
    Put16(v, (uint16_t)(audio.channels * 2));
    Put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v, dataBytes);
    for (int16_t s : audio.samples)
        Put16(v, (uint16_t)s);
    return WriteBytes(path, v);
}

bool ReadOgg(const std::string& path, PcmAudio& audio, std::string& error) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return error = path + ": not a readable Ogg Vorbis file", false;
    vorbis_info* info = ov_info(&vf, -1);
    audio.channels = info->channels;
    audio.rate = (int)info->rate;
    audio.samples.clear();
    char buf[8192];
    int section = 0;
    for (;;) {
        // Asks for little-endian, two-byte, signed samples. The result counts bytes, not samples,
        // hence the halving below; zero is the end of the stream and a negative value an error.
        long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            ov_clear(&vf);
            return error = path + ": broken Ogg Vorbis stream", false;
        }
        const int16_t* s = reinterpret_cast<const int16_t*>(buf);
        audio.samples.insert(audio.samples.end(), s, s + got / 2);
    }
    ov_clear(&vf);
    return true;
}

bool ReadAudioFile(const std::string& path, PcmAudio& audio, std::string& error) {
    std::string l = Lower(path);
    // Only ".ogg" is recognised; a path with any other ending goes to ReadWav, which checks the
    // file's header.
    if (l.size() >= 4 && l.compare(l.size() - 4, 4, ".ogg") == 0) return ReadOgg(path, audio, error);
    return ReadWav(path, audio, error);
}

bool EncodeOgg(const PcmAudio& audio, float quality, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, audio.channels, audio.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return error = "the Ogg Vorbis encoder refused the format", false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x414B4152); // a fixed serial keeps builds reproducible
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    auto put = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    // Flushing forces the three header packets out even though they do not fill a page, so the
    // audio starts on a fresh page as the Vorbis format requires.
    while (ogg_stream_flush(&os, &og))
        put();
    long frames = audio.Frames();
    long pos = 0;
    bool eos = false;
    while (!eos) {
        // With 10000 frames the passes take 4096, 4096 and 1808; the next finds 0 and signals the
        // end. Empty audio goes straight to that signal.
        long chunk = std::min<long>(4096, frames - pos);
        if (chunk > 0) {
            float** buf = vorbis_analysis_buffer(&vd, (int)chunk);
            // The encoder wants one float array per channel, so the interleaved samples are spread
            // out here; dividing by 32768 maps -32768 to -1.
            for (long i = 0; i < chunk; i++)
                for (int c = 0; c < audio.channels; c++)
                    buf[c][i] = audio.samples[(pos + i) * audio.channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, (int)chunk);
            pos += chunk;
        } else {
            // Writing zero frames marks the end of the input. The encoder then flags its last
            // packet, and without that flag eos would stay false and the loop would not finish.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here because the bitrate layer collects the block and hands its
            // packets out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Unlike the flush above, this gives a page only when enough data has gathered or
                // the stream has ended.
                while (ogg_stream_pageout(&os, &og)) {
                    put();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // Released in the reverse order of setup: the block and the encoder state refer to vi, so it
    // goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

bool WriteOgg(const std::string& path, const PcmAudio& audio, float quality, std::string& error) {
    std::vector<uint8_t> bytes;
    // Encoding finishes before the path is touched, so a refused format leaves an existing file
    // alone.
    if (!EncodeOgg(audio, quality, bytes, error)) return false;
    if (!WriteBytes(path, bytes)) return error = "cannot write " + path, false;
    return true;
}
