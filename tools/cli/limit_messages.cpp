// limit_messages.cpp - the sentences of limit_messages.h.
#include "limit_messages.h"

#include <cstdio>

namespace cli {

namespace {

// Builds refusal sentences from a setting's label and the values involved; it checks nothing
// itself, so the caller decides that a value is refused and passes in the range or partner to
// quote. Sizes in thousandths are shown as inches with three decimals, which loses no digit: 40
// reads "0.040 in".
std::string Inches(int thousandths) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f in", thousandths / 1000.0);
    return text;
}

}  // namespace

std::string OutOfRangeMessage(const char *label, int value, ks::ParamRange range) {
    return std::string(label) + " must be from " + std::to_string(range.lower) + " to " +
           std::to_string(range.upper) + ", not " + std::to_string(value) + ".";
}

// The range must already be in thousandths, like the value; dpi is only quoted and converts
// nothing here.
std::string OutOfRangeInchesMessage(const char *label, int thousandths, ks::ParamRange range, int dpi) {
    return std::string(label) + " must be from " + Inches(range.lower) + " to " + Inches(range.upper) + " at " +
           std::to_string(dpi) + " dpi, not " + Inches(thousandths) + ".";
}

// Both numbers are printed without a unit, so they must be in the same one.
std::string OrderMessage(const char *leastLabel, int least, const char *greatestLabel, int greatest) {
    return std::string(leastLabel) + " (" + std::to_string(least) + ") must not be above " + greatestLabel + " (" +
           std::to_string(greatest) + ").";
}

std::string PixelsOnlyMessage(const char *label) {
    return std::string(label) + " is a number of pixels (this effect has no inches).";
}

std::string NoUnitMessage(const char *label) {
    return std::string(label) + " is a plain number, without px or in.";
}

std::string NotANumberMessage(const char *label, const std::string &text, const char *form) {
    return std::string(label) + ": '" + text + "' is not " + form + ".";
}

std::string UnknownValueMessage(const char *effect, const std::string &item) {
    return std::string("--") + effect + " has no value '" + item + "' (see --help " + effect + ").";
}

}  // namespace cli
