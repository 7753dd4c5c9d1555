#pragma once

// The GBK code table, generated from glibc's GBK converter (scripts/gbk/make_gbk_table.py),
// so that every platform reads and writes the same bytes.
namespace hestrel::gbk {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLeads = 0xFF - kFirstLead;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kTrails = 0xFF - kFirstTrail;

// The one single byte beyond ASCII that is a character: 0x80, the euro sign.
extern const char16_t kSingleByte0x80;
// The character of each lead (0x81 to 0xFE) and trail (0x40 to 0xFE) byte, row by row;
// 0xFFFD where the pair is no character (a trail of 0x7F among them).
extern const char16_t kDoubleByte[kLeads * kTrails];

}  // namespace hestrel::gbk
