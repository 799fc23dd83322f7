// effect_settings.cpp - the value tables of the seven effects and the
// parsing, checking and help text that read them.
//
// Each effect is described once, by a table: its keyed values (which
// fields of the record they fill, the dialog's label, the limits, the flag
// that giving them sets), its bare words, and its order rules (a least
// value never above its greatest partner). Parsing, the page checks and
// the help text all walk the same tables.
#include "effect_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialogs/common/unit_conversion.h"
#include "limit_messages.h"
#include "processing/effect_common.h"

namespace cli {

namespace {

enum class Shape { kOne, kPair, kRange, kColor };  // N, WxH, LO-HI, RRGGBB
enum class Unit { kSize, kPlain };                  // a size (px, or in where the effect has units), a number

// One keyed value of an effect. Pointers to members let one reader fill any parameter record.
// `range` holds for both partners and is in pixels for a size. For sizes in inches the row's
// position in its table is stored in InchSize, so ResolveStepForPage must look it up in the same
// table.
template <class P>
struct Field {
    const char *key;
    Shape shape;
    Unit unit;
    int P::*first;
    int P::*second;  // the partner of a pair or range, else null
    const char *firstLabel;
    const char *secondLabel;
    ks::ParamRange range;
    unsigned flagsOn;  // set when the value is given
    const char *help;
};

// One bare word. It may store `value` in a field, change flags, or both; with a null `target` it
// works by its flags alone.
template <class P>
struct Word {
    const char *word;
    unsigned P::*target;  // the field the word sets to `value`, or null
    unsigned value;
    bool edge;  // one of a set of edges: the first given replaces the default set, later ones add
    unsigned flagsOn, flagsOff;
    const char *help;
};

// Two members of which the first may equal but not exceed the second.
template <class P>
struct Order {
    int P::*least;
    int P::*greatest;
    const char *leastLabel;
    const char *greatestLabel;
};

template <class P>
struct Table {
    const char *summary;
    bool hasUnits;  // sizes may be given in inches (UNIT_THOUSANDTHS)
    std::vector<Field<P>> fields;
    std::vector<Word<P>> words;
    std::vector<Order<P>> orders;
};

constexpr ks::ParamRange kThresholdRange{0, 255};
constexpr ks::ParamRange kLightnessRange{0, 500};
constexpr int kColorDigits = 6;
// The resolution the refusal of a negative size in inches names (its limits
// in inches depend on the page; the lower bound does not).
constexpr int kDefaultsDpi = ks::kFallbackDpi;

// Only specializations are defined. Each names its record in the return type, from which P is
// deduced, and keeps its table in a static local that is built on the first call, once even when
// several threads arrive together.
template <class P>
const Table<P> &TableOf();

template <>
const Table<ks::SmoothParams> &TableOf() {
    using P = ks::SmoothParams;
    // `nicks` and `bumps` set and clear the same flag, so the last one given counts.
    static const Table<P> t{
        "straightens bumps and nicks along the edges of strokes",
        false,
        {{"length", Shape::kOne, Unit::kSize, &P::length, nullptr, "Bump/Nick Length", nullptr,
          ks::kSmoothLimits.length, 0, "the longest bump or nick straightened, px"}},
        {{"nicks", nullptr, 0, false, ks::kSmoothFavor, 0, "favour filling nicks (strokes keep their ink)"},
         {"bumps", nullptr, 0, false, 0, ks::kSmoothFavor, "favour removing bumps (leaner strokes)"}},
        {}};
    return t;
}

template <>
const Table<ks::LineRemoveParams> &TableOf() {
    using P = ks::LineRemoveParams;
    const auto &l = ks::kLineRemoveLimits;
    // `gap` and `variance` switch their rule on through flagsOn. `horizontal` and `vertical`
    // assign the same field, so one step handles one direction, the last named, and both
    // directions take two --lines steps.
    static const Table<P> t{
        "removes ruled lines of one direction, keeping the strokes that cross them",
        true,
        {{"length", Shape::kOne, Unit::kSize, &P::minLineLength, nullptr, "Minimum Length", nullptr,
          l.minLineLength, 0, "a line is at least this long"},
         {"width", Shape::kOne, Unit::kPlain, &P::maxLineWidth, nullptr, "Maximum Width", nullptr, l.maxLineWidth,
          0, "a line is at most this thick, px (never inches)"},
         {"wall", Shape::kOne, Unit::kSize, &P::wallHeight, nullptr, "Wall Height", nullptr, l.wallHeight, 0,
          "a stroke sticking out this far is a letter, not the line"},
         {"wallpercent", Shape::kOne, Unit::kPlain, &P::maxWallPercent, nullptr, "Max Wall Percent", nullptr,
          l.maxWallPercent, 0, "share of a line that crossing strokes may cover"},
         {"gap", Shape::kOne, Unit::kSize, &P::gapLength, nullptr, "Max Gap Length", nullptr, l.gapLength,
          ks::kLineUseGap, "bridges breaks up to this long (turns Max Gap Length on)"},
         {"variance", Shape::kOne, Unit::kSize, &P::variance, nullptr, "Line Variance", nullptr, l.variance,
          ks::kLineUseVariance, "lets the line drift this much (turns Line Variance on)"}},
        {{"horizontal", &P::removeType, ks::kLineHorizontal, false, 0, 0, "removes horizontal lines"},
         {"vertical", &P::removeType, ks::kLineVertical, false, 0, 0, "removes vertical lines"},
         {"entire", nullptr, 0, false, ks::kLineRemoveEntire, 0, "removes the line under crossing strokes too"}},
        {}};
    return t;
}

template <>
const Table<ks::BorderRemoveParams> &TableOf() {
    using P = ks::BorderRemoveParams;
    const auto &l = ks::kBorderRemoveLimits;
    // The edge words are bits that can be combined; `all` is the four together. `variance` turns
    // its flag on and `novariance` turns it off, in the order given: "novariance,variance=5" ends
    // with it on.
    static const Table<P> t{
        "whitens the dark bands a scanner leaves along the edges",
        false,
        {{"percent", Shape::kOne, Unit::kPlain, &P::borderPercent, nullptr, "Border Percent", nullptr,
          l.borderPercent, 0, "how far in a border may reach, percent of the page"},
         {"noise", Shape::kOne, Unit::kSize, &P::whiteNoiseLength, nullptr, "White Noise Length", nullptr,
          l.whiteNoiseLength, 0, "white gaps up to this long do not end a border, px"},
         {"variance", Shape::kOne, Unit::kSize, &P::variance, nullptr, "Variance", nullptr, l.variance,
          ks::kBorderUseVariance, "the border's inner edge may move this much a line, px"}},
        {{"all", &P::edges, ks::kEdgeLeft | ks::kEdgeRight | ks::kEdgeTop | ks::kEdgeBottom, true, 0, 0,
          "all four edges"},
         {"left", &P::edges, ks::kEdgeLeft, true, 0, 0, "the left edge (with others: adds it)"},
         {"right", &P::edges, ks::kEdgeRight, true, 0, 0, "the right edge"},
         {"top", &P::edges, ks::kEdgeTop, true, 0, 0, "the top edge"},
         {"bottom", &P::edges, ks::kEdgeBottom, true, 0, 0, "the bottom edge"},
         {"novariance", nullptr, 0, false, 0, ks::kBorderUseVariance, "turns Variance off"}},
        {}};
    return t;
}

template <>
const Table<ks::InvertedTextParams> &TableOf() {
    using P = ks::InvertedTextParams;
    const auto &l = ks::kInvertedTextLimits;
    // `black` is one key for two members: "black=40-80" sets 40 and 80, "black=60" sets both to
    // 60, and the order rule refuses "black=80-40".
    static const Table<P> t{
        "turns white-on-black text into black-on-white",
        true,
        {{"min", Shape::kPair, Unit::kSize, &P::minWidth, &P::minHeight, "Minimum Width", "Minimum Height",
          l.minWidth, 0, "the smallest area inverted, WxH (or one size for both)"},
         {"black", Shape::kRange, Unit::kPlain, &P::minBlackPercent, &P::maxBlackPercent, "Black Percent Minimum",
          "Black Percent Maximum", l.blackPercent, 0, "the area's share of black, LO-HI percent"}},
        {},
        {{&P::minBlackPercent, &P::maxBlackPercent, "Black Percent Minimum", "Black Percent Maximum"}}};
    return t;
}

template <>
const Table<ks::DotRemoveParams> &TableOf() {
    using P = ks::DotRemoveParams;
    const auto &l = ks::kDotRemoveLimits;
    // The order rules also compare a given size with a default one: "min=8x8" alone breaks them,
    // because the greatest size starts at 5 by 5 in DefaultStep.
    static const Table<P> t{
        "removes specks and dust, keeping the dots and marks of text",
        true,
        {{"min", Shape::kPair, Unit::kSize, &P::minWidth, &P::minHeight, "Minimum Width", "Minimum Height", l.size,
          ks::kDotUseSize, "the smallest speck, WxH (turns Use Dot Sizes on)"},
         {"max", Shape::kPair, Unit::kSize, &P::maxWidth, &P::maxHeight, "Maximum Width", "Maximum Height", l.size,
          ks::kDotUseSize, "the largest speck, WxH (turns Use Dot Sizes on)"}},
        {{"diagonals", nullptr, 0, false, ks::kDotUseDiagonals, 0, "pixels touching at a corner are one speck"}},
        {{&P::minWidth, &P::maxWidth, "Minimum Width", "Maximum Width"},
         {&P::minHeight, &P::maxHeight, "Minimum Height", "Maximum Height"}}};
    return t;
}

template <>
const Table<ks::HolePunchParams> &TableOf() {
    using P = ks::HolePunchParams;
    const auto &l = ks::kHolePunchLimits;
    // Each edge word stores its place and turns this flag on; `any` only clears the flag and
    // leaves the stored place as it was.
    const unsigned location = ks::kHoleCustomLocation;
    static const Table<P> t{
        "removes punched holes lined up along an edge",
        true,
        {{"min", Shape::kPair, Unit::kSize, &P::minWidth, &P::minHeight, "Minimum Width", "Minimum Height", l.size,
          ks::kHoleCustomSize, "the smallest hole, WxH (instead of 0.2 in)"},
         {"max", Shape::kPair, Unit::kSize, &P::maxWidth, &P::maxHeight, "Maximum Width", "Maximum Height", l.size,
          ks::kHoleCustomSize, "the largest hole, WxH (instead of 0.45 in)"},
         {"count", Shape::kRange, Unit::kPlain, &P::minCount, &P::maxCount, "Hole Count Minimum",
          "Hole Count Maximum", l.count, ks::kHoleCustomCount, "holes on the edge, LO-HI (instead of 2-4)"}},
        {{"left", &P::location, static_cast<unsigned>(ks::HoleLocation::kLeft), false, location, 0,
          "holes on the left edge only"},
         {"right", &P::location, static_cast<unsigned>(ks::HoleLocation::kRight), false, location, 0,
          "the right edge only"},
         {"top", &P::location, static_cast<unsigned>(ks::HoleLocation::kTop), false, location, 0,
          "the top edge only"},
         {"bottom", &P::location, static_cast<unsigned>(ks::HoleLocation::kBottom), false, location, 0,
          "the bottom edge only"},
         {"any", nullptr, 0, false, 0, location, "any edge"}},
        {{&P::minWidth, &P::maxWidth, "Minimum Width", "Maximum Width"},
         {&P::minHeight, &P::maxHeight, "Minimum Height", "Maximum Height"},
         {&P::minCount, &P::maxCount, "Hole Count Minimum", "Hole Count Maximum"}}};
    return t;
}

template <>
const Table<RedeyeSettings> &TableOf() {
    using P = RedeyeSettings;
    // The shared reader and help use `flags` of whichever record they get, so RedeyeSettings needs
    // that member although no row here sets a bit in it.
    static const Table<P> t{
        "replaces the red of flash-lit pupils in colour photos",
        false,
        {{"threshold", Shape::kOne, Unit::kPlain, &P::threshold, nullptr, "Threshold", nullptr, kThresholdRange, 0,
          "how red a pixel must be to be corrected"},
         {"lightness", Shape::kOne, Unit::kPlain, &P::lightness, nullptr, "Lightness", nullptr, kLightnessRange, 0,
          "the new pupil's brightness, percent of its own"},
         {"color", Shape::kColor, Unit::kPlain, &P::color, nullptr, "New Color", nullptr, {0, 0xFFFFFF}, 0,
          "the pupil's new colour, RRGGBB in hex"}},
        {},
        {}};
    return t;
}

struct NamedEffect {
    Effect effect;
    const char *name;
};
// Must stay in the order of the Effect enumerators, because EffectName uses the enumerator as the
// index.
constexpr NamedEffect kNames[kEffectCount] = {
    {Effect::kSmooth, "smooth"}, {Effect::kLines, "lines"}, {Effect::kBorders, "borders"},
    {Effect::kInverted, "inverted"}, {Effect::kDots, "dots"}, {Effect::kHoles, "holes"},
    {Effect::kRedeye, "redeye"}};

// A parsed number and whether it was given in inches.
struct Number {
    // Pixels or a plain number; with `inches` set, thousandths of an inch, so "0.5in" is 500.
    int value = 0;
    bool inches = false;
};

bool EndsWith(const std::string &s, const char *tail) {
    const std::string t(tail);
    // The lengths are compared first, since the unsigned subtraction would wrap around for a text
    // shorter than the tail.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A whole number that fits an int (a minus sign allowed, so that the range
// check, not the reader, refuses it).
bool ReadWhole(const std::string &text, int &out) {
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it, so a value left by an earlier call
    // would refuse a good number.
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Where long has 64 bits, 3000000000 passes strtol without an error, hence the limits as well.
    // `*end` refuses trailing letters and also text without a digit, where `end` stays at the
    // start.
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// "12", "12px" or (where inches are allowed) "0.5in"; returns "" or the refusal.
std::string ReadNumber(const std::string &text, Unit unit, bool hasUnits, const char *label, Number &out) {
    if (EndsWith(text, "in")) {
        // Units are judged before digits, so "5in" for a percent is refused for its unit, not as a
        // bad number.
        if (unit == Unit::kPlain) return NoUnitMessage(label);
        if (!hasUnits) return PixelsOnlyMessage(label);
        const std::string digits = text.substr(0, text.size() - 2);
        char *end = nullptr;
        const double inches = digits.empty() ? 0.0 : std::strtod(digits.c_str(), &end);
        if (digits.empty() || *end != '\0') return NotANumberMessage(label, text, "a size in inches");
        out.value = ks_units::ReadDimension(inches, true);
        out.inches = true;
        return "";
    }
    std::string digits = text;
    if (EndsWith(text, "px")) {
        if (unit == Unit::kPlain) return NoUnitMessage(label);
        digits = text.substr(0, text.size() - 2);
    }
    if (!ReadWhole(digits, out.value)) return NotANumberMessage(label, text, "a whole number");
    out.inches = false;
    return "";
}

// Splits "AxB" or "A-B" at `separator`; a single value stands for both.
void SplitTwo(const std::string &text, char separator, std::string &a, std::string &b) {
    // "-5-10" splits into -5 and 10, and the range check can then name the -5. An empty text has
    // no separator and gives two empty parts, which ReadNumber refuses.
    const std::size_t at = text.find(separator, 1);  // a leading minus is not a separator
    if (at == std::string::npos) {
        a = b = text;
    } else {
        a = text.substr(0, at);
        b = text.substr(at + 1);
    }
}

std::string ReadColor(const std::string &text, int &out) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    char *end = nullptr;
    // A wrong length gives -1 without calling strtol, and `v < 0` then ends the test below before
    // the null `end` is read. "#FF8000" loses its '#' and becomes 0xFF8000.
    const long v = digits.size() == kColorDigits ? std::strtol(digits.c_str(), &end, 16) : -1;
    if (v < 0 || *end != '\0') return NotANumberMessage("New Color", text, "a colour RRGGBB in hex");
    out = static_cast<int>(v);
    return "";
}

template <class P>
std::string CheckOrder(const Table<P> &table, const P &params) {
    for (const Order<P> &o : table.orders)
        if (params.*o.least > params.*o.greatest)
            return OrderMessage(o.leastLabel, params.*o.least, o.greatestLabel, params.*o.greatest);
    return "";
}

// Fills one parameter record from a comma-separated list, left to right. Sizes in inches go to
// `inches` instead, as their pixels depend on the page. One object serves one list, because
// `edgeGiven_` must start false. After a refusal the record may be half changed and is not to be
// used; ReadEffect drops the step.
template <class P>
class ValueReader {
public:
    ValueReader(const Table<P> &table, const char *effect, P &params, std::vector<InchSize> &inches)
        : table_(table), effect_(effect), params_(params), inches_(inches) {}

    std::string Read(const std::string &values) {
        std::size_t start = 0;
        // `<=` lets an empty text pass through once, so the defaults stay. The last item moves
        // `start` to size + 1, which ends the loop. Empty items, as in "left,,top", are skipped.
        while (start <= values.size()) {
            std::size_t end = values.find(',', start);
            if (end == std::string::npos) end = values.size();
            const std::string item = values.substr(start, end - start);
            if (!item.empty()) {
                const std::string refusal = ReadItem(item);
                if (!refusal.empty()) return refusal;
            }
            start = end + 1;
        }
        // Checked once the whole list is read: in "min=10x10,max=20x20" for dots the first item
        // alone would be above the default greatest size of 5.
        return CheckGiven();
    }

private:
    std::string ReadItem(const std::string &item) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) return ReadWord(item);
        const std::string key = item.substr(0, eq);
        for (std::size_t i = 0; i < table_.fields.size(); ++i)
            if (key == table_.fields[i].key) return ReadField(i, item.substr(eq + 1));
        return UnknownValueMessage(effect_, item);
    }

    std::string ReadWord(const std::string &word) {
        for (const Word<P> &w : table_.words) {
            if (word != w.word) continue;
            if (w.target != nullptr) {
                unsigned &target = params_.*w.target;
                // The first edge word drops the default edges and later ones add to it: "left,top"
                // goes from all four to left, then to left and top. Without `edgeGiven_` the
                // default edges would stay in. Words that are not edges just assign.
                target = w.edge && edgeGiven_ ? (target | w.value) : w.value;
                edgeGiven_ = edgeGiven_ || w.edge;
            }
            params_.flags = (params_.flags | w.flagsOn) & ~w.flagsOff;
            return "";
        }
        return UnknownValueMessage(effect_, word);
    }

    std::string ReadField(std::size_t index, const std::string &text) {
        const Field<P> &f = table_.fields[index];
        // Giving the value is what turns its rule on, even when it equals the default: for lines
        // "gap=4" changes no number but sets the flag.
        params_.flags |= f.flagsOn;
        if (f.shape == Shape::kColor) return ReadColor(text, params_.*f.first);
        std::string a, b;
        if (f.shape == Shape::kOne)
            a = text;
        else
            SplitTwo(text, f.shape == Shape::kPair ? 'x' : '-', a, b);
        const int field = static_cast<int>(index);
        // Part 0 is the first partner and part 1 the second; ResolveStepForPage relies on this
        // numbering.
        std::string refusal = Take(f, a, f.firstLabel, field, 0, params_.*f.first);
        if (refusal.empty() && f.second != nullptr) refusal = Take(f, b, f.secondLabel, field, 1, params_.*f.second);
        return refusal;
    }

    // Reads one number into `target` or into the inch list. In inches, `target` keeps its earlier
    // pixel value until ResolveStepForPage replaces it in the page's copy, so it must not be
    // judged before then.
    std::string Take(const Field<P> &f, const std::string &text, const char *label, int field, int part,
                     int &target) {
        Number n;
        const std::string refusal = ReadNumber(text, f.unit, table_.hasUnits, label, n);
        if (!refusal.empty()) return refusal;
        // Needed for both units: after "min=0.1in,min=5" a leftover inch entry would overwrite the
        // 5 on each page.
        ForgetInches(field, part);
        if (n.inches) {
            // A size below the lower limit, such as a negative one, is refused now; the upper
            // limit has to wait for the page's resolution.
            if (n.value < f.range.lower) {
                const ks::ParamRange atDefaultsDpi{f.range.lower, ks_units::LimitIn(f.range.upper, true, kDefaultsDpi)};
                return OutOfRangeInchesMessage(label, n.value, atDefaultsDpi, kDefaultsDpi);
            }
            inches_.push_back({field, part, n.value});
        } else {
            target = n.value;
        }
        return "";
    }

    // A value given again replaces the earlier one, in either unit.
    void ForgetInches(int field, int part) {
        for (std::size_t i = 0; i < inches_.size(); ++i)
            if (inches_[i].field == field && inches_[i].part == part) {
                // At most one entry can match, since Take clears the place before it adds, so the
                // search may end here.
                inches_.erase(inches_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    // The sizes in pixels against their limits now; those in inches, and
    // the order rules they take part in, on each page.
    std::string CheckGiven() const {
        for (std::size_t i = 0; i < table_.fields.size(); ++i) {
            const Field<P> &f = table_.fields[i];
            const char *labels[2] = {f.firstLabel, f.secondLabel};
            int P::*members[2] = {f.first, f.second};
            for (int k = 0; k < 2 && members[k] != nullptr; ++k)
                if (!InInches(static_cast<int>(i), k) && !f.range.Contains(params_.*members[k]))
                    return OutOfRangeMessage(labels[k], params_.*members[k], f.range);
        }
        // One size in inches puts off all order rules, as its pixels are not known yet. For dots,
        // "min=0.04in" against the default greatest size of 5 is 12 px at 300 dpi and breaks the
        // rule, but 4 px at 100 dpi and keeps it.
        return inches_.empty() ? CheckOrder(table_, params_) : "";
    }

    bool InInches(int field, int part) const {
        for (const InchSize &s : inches_)
            if (s.field == field && s.part == part) return true;
        return false;
    }

    const Table<P> &table_;
    const char *effect_;
    P &params_;
    std::vector<InchSize> &inches_;
    bool edgeGiven_ = false;
};

std::string RangeText(ks::ParamRange r) { return std::to_string(r.lower) + " to " + std::to_string(r.upper); }

template <class P>
std::string HelpOf(const Table<P> &t, const char *name, const P &defaults) {
    std::string text = std::string("--") + name + " [VALUES]: " + t.summary + ".\n";
    text += t.hasUnits ? "Sizes in pixels (12, 12px) or inches (0.04in), all of one effect in one unit.\n"
                       : "Sizes in pixels.\n";
    text += "Values, comma-separated:\n";
    for (const Field<P> &f : t.fields) {
        const char *form = f.shape == Shape::kPair ? "WxH" : f.shape == Shape::kRange ? "LO-HI"
                           : f.shape == Shape::kColor ? "RRGGBB" : "N";
        std::string line = std::string("  ") + f.key + "=" + form;
        // Pads to column 22, or by one space when the form is longer, so the explanation is never
        // glued to it.
        line.resize(std::max<std::size_t>(line.size() + 1, 22), ' ');
        line += f.help;
        char defaultText[48];
        if (f.shape == Shape::kColor)
            std::snprintf(defaultText, sizeof defaultText, "%06X", static_cast<unsigned>(defaults.*f.first));
        else if (f.second != nullptr)
            std::snprintf(defaultText, sizeof defaultText, "%d%c%d", defaults.*f.first,
                          f.shape == Shape::kPair ? 'x' : '-', defaults.*f.second);
        else
            std::snprintf(defaultText, sizeof defaultText, "%d", defaults.*f.first);
        if (f.shape != Shape::kColor) line += "; " + RangeText(f.range);
        line += std::string("; default ") + defaultText;
        // A row with flagsOn 0 is never marked. The others are marked when the defaults leave
        // their flag clear, so the number shown has no effect until the value is given.
        if ((defaults.flags & f.flagsOn) != f.flagsOn) line += " (off)";
        text += line + "\n";
    }
    for (const Word<P> &w : t.words) {
        std::string line = std::string("  ") + w.word;
        line.resize(std::max<std::size_t>(line.size() + 1, 22), ' ');
        // A word with a target is the default when the field equals its value and its flags are
        // set; one that sets flags, when they are set; one that only clears flags, when they are
        // clear. So for smoothing `nicks` is marked and `bumps` is not, and for borders `all` is
        // marked but `left` is not, since it is one bit against the default four.
        const bool isDefault = w.target != nullptr ? (defaults.*w.target == w.value &&
                                                      (defaults.flags & w.flagsOn) == w.flagsOn)
                                                   : (w.flagsOn != 0 ? (defaults.flags & w.flagsOn) == w.flagsOn
                                                                     : (defaults.flags & w.flagsOff) == 0);
        text += line + w.help + (isDefault ? " (default)" : "") + "\n";
    }
    for (const Order<P> &o : t.orders)
        text += std::string("  ") + o.leastLabel + " is never above " + o.greatestLabel + ".\n";
    return text;
}

}  // namespace

const char *EffectName(Effect effect) { return kNames[static_cast<int>(effect)].name; }

// Matches the exact name, without dashes. `effect` is left as it was when nothing matches, so
// callers must look at the return value first.
bool EffectOfName(const std::string &name, Effect &effect) {
    for (const NamedEffect &n : kNames)
        if (name == n.name) {
            effect = n.effect;
            return true;
        }
    return false;
}

// An effect added later counts as a 1-bit one unless it is named here.
bool TakesOneBitPages(Effect effect) { return effect != Effect::kRedeye; }

// The record put into `params` must be the one belonging to the effect: std::visit elsewhere picks
// table, reader and help by the type held there, not by `effect`. Members not set here keep the
// record's own defaults. EffectHelp prints these numbers, so a change shows in the help by itself.
EffectStep DefaultStep(Effect effect) {
    EffectStep step;
    step.effect = effect;
    switch (effect) {
    case Effect::kSmooth: {
        ks::SmoothParams p;
        p.flags = ks::kSmoothFavor;
        p.length = 2;
        step.params = p;
        break;
    }
    case Effect::kLines: {
        ks::LineRemoveParams p;
        p.minLineLength = 200;
        p.maxLineWidth = 6;
        p.wallHeight = 8;
        p.maxWallPercent = 30;
        p.gapLength = 4;
        p.variance = 2;
        p.removeType = ks::kLineHorizontal;
        step.params = p;
        break;
    }
    case Effect::kBorders: {
        ks::BorderRemoveParams p;
        p.flags = ks::kBorderUseVariance;
        p.edges = ks::kEdgeLeft | ks::kEdgeRight | ks::kEdgeTop | ks::kEdgeBottom;
        p.borderPercent = 20;
        p.whiteNoiseLength = 3;
        p.variance = 3;
        step.params = p;
        break;
    }
    case Effect::kInverted: {
        ks::InvertedTextParams p;
        p.minWidth = 100;
        p.minHeight = 30;
        p.minBlackPercent = 45;
        p.maxBlackPercent = 90;
        step.params = p;
        break;
    }
    case Effect::kDots: {
        ks::DotRemoveParams p;  // Use Dot Sizes off: the sizes come from the page
        p.maxWidth = 5;
        p.maxHeight = 5;
        step.params = p;
        break;
    }
    case Effect::kHoles: {
        ks::HolePunchParams p;  // default sizes, count and edges: the effect's own
        p.minWidth = p.minHeight = 60;
        p.maxWidth = p.maxHeight = 120;
        step.params = p;
        break;
    }
    case Effect::kRedeye:
        step.params = RedeyeSettings{};
        break;
    }
    return step;
}

// Changes the step in place: values not mentioned stay as they were, so DefaultStep must have
// filled it first. std::visit calls the lambda with the record held, and its type P selects the
// table.
std::string ParseEffectValues(const std::string &values, EffectStep &step) {
    const char *name = EffectName(step.effect);
    return std::visit(
        [&](auto &p) {
            using P = std::decay_t<decltype(p)>;
            return ValueReader<P>(TableOf<P>(), name, p, step.inches).Read(values);
        },
        step.params);
}

bool LooksLikeEffectValues(Effect effect, const std::string &text) {
    // Only the first item decides. "left,tpo" is still taken as values for borders, and the parser
    // then refuses "tpo" by name, instead of the whole word being treated as a file.
    const std::string first = text.substr(0, text.find(','));
    const std::size_t eq = first.find('=');
    const EffectStep defaults = DefaultStep(effect);
    return std::visit(
        [&](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            const Table<P> &t = TableOf<P>();
            // A known key must stand before the '=': "min=2x2" reads as a value for dots, while a
            // file called "a=b.tif" does not.
            if (eq != std::string::npos) {
                for (const Field<P> &f : t.fields)
                    if (first.compare(0, eq, f.key) == 0 && std::strlen(f.key) == eq) return true;
                return false;
            }
            for (const Word<P> &w : t.words)
                if (first == w.word) return true;
            return false;
        },
        defaults.params);
}

std::string ResolveStepForPage(const EffectStep &step, int xResolution, EffectStep &resolved) {
    // Works on a copy: the caller's step keeps its inches, so the next page can be resolved anew
    // at its own resolution.
    resolved = step;
    resolved.inches.clear();
    // Without inches, CheckGiven has already tested limits and order at parsing.
    if (step.inches.empty()) return "";
    return std::visit(
        [&](auto &p) -> std::string {
            using P = std::decay_t<decltype(p)>;
            const Table<P> &t = TableOf<P>();
            // A resolution of zero or less is replaced by the fallback. The same figure serves
            // widths and heights.
            const int dpi = xResolution > 0 ? xResolution : ks::kFallbackDpi;
            for (const InchSize &size : step.inches) {
                const Field<P> &f = t.fields[static_cast<std::size_t>(size.field)];
                // The effects keep a size of 0 at 0 where 0 is allowed (a gap,
                // a variance); ThousandthsToPixels lifts all else to 1.
                const int pixels = size.thousandths == 0 && f.range.lower == 0
                                       ? 0
                                       : ks::ThousandthsToPixels(size.thousandths, dpi);
                // The limits are in pixels, so they are tested after conversion: 40 thousandths
                // are 12 px at 300 dpi and 24 px at 600. One call can therefore suit one page and
                // be refused on another, and the refusal gives the upper limit in inches at this
                // page's resolution.
                if (!f.range.Contains(pixels)) {
                    const ks::ParamRange inInches{f.range.lower, ks_units::LimitIn(f.range.upper, true, dpi)};
                    return OutOfRangeInchesMessage(size.part ? f.secondLabel : f.firstLabel, size.thousandths,
                                                   inInches, dpi);
                }
                p.*(size.part ? f.second : f.first) = pixels;
            }
            // CheckGiven left the order rules out when inches were given, so all of them run here,
            // over converted and plain pixel sizes alike.
            return CheckOrder(t, p);
        },
        resolved.params);
}

std::string EffectHelp(Effect effect) {
    const EffectStep defaults = DefaultStep(effect);
    return std::visit(
        [&](const auto &p) {
            using P = std::decay_t<decltype(p)>;
            return HelpOf(TableOf<P>(), EffectName(effect), p);
        },
        defaults.params);
}

std::string EffectsSummary() {
    std::string text;
    for (const NamedEffect &n : kNames) {
        const EffectStep defaults = DefaultStep(n.effect);
        const char *summary = std::visit(
            [](const auto &p) {
                using P = std::decay_t<decltype(p)>;
                return TableOf<P>().summary;
            },
            defaults.params);
        std::string line = std::string("  --") + n.name;
        // resize cuts as well as pads: "  --inverted" has 12 characters and gets two spaces, but a
        // name of 10 letters would leave no gap and a longer one would lose its end.
        line.resize(14, ' ');
        text += line + summary + "\n";
    }
    return text;
}

}  // namespace cli
