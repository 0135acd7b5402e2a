// Text-record utilities (see sub.h).
#include "resources/sub.h"

std::string SjisUpper(const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); i++) {
        unsigned char c = out[i];
        if (IsSjisLead(c)) {
            i++;
            continue;
        }
        if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
    }
    return out;
}

bool SjisEqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && SjisUpper(a) == SjisUpper(b);
}
