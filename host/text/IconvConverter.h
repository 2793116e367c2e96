#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <iconv.h>
#include <string>
#include <string_view>

namespace tav::detail {

// One iconv conversion descriptor per direction and thread; opening one costs
// more than converting a short text.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; at a byte that cannot be converted, appends replacement and
    // skips skipLength(rest) bytes of the input.
    template <typename Out, typename SkipLength>
    Out run(std::string_view in, std::string_view replacement, std::size_t outUnit, SkipLength skipLength) {
        return run<Out>(in, outUnit, [&](std::string_view rest, std::string& bytes) {
            bytes.append(replacement);
            return skipLength(rest);
        });
    }

    // Converts in; at a byte that cannot be converted, onBad(rest, out) appends
    // what stands for the character there and gives how many bytes to skip.
    template <typename Out, typename OnBad> Out run(std::string_view in, std::size_t outUnit, OnBad onBad) {
        Out out;
        if (m_cd == reinterpret_cast<iconv_t>(-1) || in.empty())
            return out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string buffer(in.size() * 4 + 16, '\0');
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::string bytes;
        while (srcLeft > 0) {
            char* dst = buffer.data();
            std::size_t dstLeft = buffer.size();
            std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            bytes.append(buffer.data(), buffer.size() - dstLeft);
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ (unconvertible or invalid) or EINVAL (cut short at the end).
            std::size_t skip =
                std::min(srcLeft, std::max<std::size_t>(1, onBad(std::string_view(src, srcLeft), bytes)));
            src += skip;
            srcLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(bytes.size() / outUnit);
        std::copy_n(bytes.data(), out.size() * outUnit, reinterpret_cast<char*>(out.data()));
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace tav::detail
