#include "trace/trace_info.h"

#include <vector>

#include "support/format_text.h"
#include "support/text.h"
#include "trace/trace_category.h"

namespace tracecore {
namespace {

constexpr char all_section[] = "all";
constexpr uint32_t action_do_not_trace = 0x1;
constexpr uint32_t action_trace_all = 0x2;
constexpr uint32_t action_restore = 0x4;

std::string trim_spaces(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct marker_t {
    std::size_t start;  // of "#.."
    std::size_t end;    // past "..#"
    std::string name;   // trimmed
};

// The first marker at or after `from`; start is npos when there is none.
marker_t next_marker(const std::string& text, std::size_t from) {
    const std::size_t start = text.find("#..", from);
    if (start == std::string::npos)
        return {std::string::npos, std::string::npos, {}};
    const std::size_t close = text.find("..#", start + 3);
    if (close == std::string::npos)
        return {std::string::npos, std::string::npos, {}};
    return {start, close + 3, trim_spaces(text.substr(start + 3, close - start - 3))};
}

bool is_skipped_line(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    return first == std::string::npos || line[first] == '#';
}

int32_t malformed_line(std::size_t index) { return static_cast<int32_t>((index << 16) + 1); }

// Past leading white space and an optional sign; `negative` tells which sign it was.
std::size_t number_start(const std::string& text, bool& negative) {
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    negative = false;
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i == std::string::npos ? text.size() : i;
}

// A hexadecimal number (an optional "0x" included) modulo 32, however many digits it has.
uint32_t hex_modulo_32(const std::string& text) {
    bool negative = false;
    std::size_t i = number_start(text, negative);
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hex_digit_value(static_cast<unsigned char>(text[i + 2])) >= 0)
        i += 2;
    uint32_t value = 0;  // the number modulo 2^32, which 32 divides
    for (int digit; i < text.size() && (digit = hex_digit_value(static_cast<unsigned char>(text[i]))) >= 0; ++i)
        value = value * 16 + static_cast<uint32_t>(digit);
    return (negative ? 0u - value : value) % 32;
}

// Whether the text starts with a decimal number that is not 0, however many digits it has.
bool decimal_not_zero(const std::string& text) {
    bool negative = false;
    for (std::size_t i = number_start(text, negative); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (text[i] != '0')
            return true;
    return false;
}

}  // namespace

std::string traceinfo_header() {
    const std::string component = trace_component_name;
    return sformat("\n  %s\n  %s%s%s\n  %c\n", std::string(component.size() + 6, '#'), "#..", component, "..#", '#');
}

std::string trace_category_list(uint32_t mask) {
    std::string text = traceinfo_header();
    for (std::size_t index = 0; index < trace_category_count; ++index) {
        const trace_category_t& category = trace_categories[index];
        text += sformat("%d %c%c%02x%c%c %s\n", (mask & category.bit) ? 1 : 0, '#', '[',
                        static_cast<uint32_t>(index), ']', '#', category.description);
    }
    return text;
}

std::string current_trace_category_list() {
    sync_trace_mask();
    return trace_category_list(trace_category_mask);
}

std::string traceinfo_section_text(const std::string& text, const std::string& name) {
    for (marker_t marker = next_marker(text, 0); marker.start != std::string::npos;
         marker = next_marker(text, marker.end)) {
        if (marker.name != name)
            continue;
        for (marker_t next = next_marker(text, marker.end); next.start != std::string::npos;
             next = next_marker(text, next.end))
            if (!next.name.empty())
                return text.substr(marker.start, next.start - marker.start);
        return text.substr(marker.start);
    }
    return {};
}

bool parse_traceinfo_line(const std::string& line, uint32_t& bit, bool& set) {
    const std::size_t first_hash = line.find('#');
    const std::size_t second_hash = first_hash == std::string::npos ? first_hash : line.find('#', first_hash + 1);
    if (second_hash == std::string::npos || line.find('#', second_hash + 1) != std::string::npos)
        return false;  // exactly two '#'
    const std::string flag = line.substr(0, first_hash);
    const std::string index = line.substr(first_hash + 1, second_hash - first_hash - 1);
    const std::size_t open = index.find('[');
    const std::size_t close = index.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    bit = 1u << hex_modulo_32(index.substr(open + 1, close - open - 1));
    set = decimal_not_zero(flag);
    return true;
}

int32_t parse_traceinfo_lines(const std::string& section, uint32_t& bits) {
    const std::vector<std::string> lines = split(section, "\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (is_skipped_line(lines[i]))
            continue;
        uint32_t bit = 0;
        bool set = false;
        if (!parse_traceinfo_line(lines[i], bit, set))
            return malformed_line(i);
        bits = set ? bits | bit : bits & ~bit;
    }
    return -1;
}

int32_t apply_traceinfo(const std::string& text) {
    load_trace_mask();
    int32_t result = -1;
    const std::string all = traceinfo_section_text(text, all_section);
    if (!all.empty()) {
        uint32_t actions = 0;
        result = parse_traceinfo_lines(all, actions);
        if (result == -1) {
            if (actions & action_do_not_trace) {
                trace_restore_mask = trace_category_mask;
                trace_category_mask = 0;
                store_trace_mask(0);
                return -1;
            }
            if (actions & action_trace_all) {
                trace_restore_mask = trace_category_mask;
                trace_category_mask = 0xFFFFFFFFu;
                store_trace_mask(0xFFFFFFFFu);
                return -1;
            }
            if (actions & action_restore) {
                // Stored by the next category test, which finds it changed.
                trace_category_mask = trace_restore_mask;
                return -1;
            }
        }
    }
    const std::string component = traceinfo_section_text(text, trace_component_name);
    if (component.empty())
        return result;
    uint32_t mask = 0;
    const int32_t parsed = parse_traceinfo_lines(component, mask);
    if (parsed != -1)
        return parsed;
    trace_restore_mask = trace_category_mask;
    trace_category_mask = mask;
    store_trace_mask(mask);
    return -1;
}

}  // namespace tracecore
