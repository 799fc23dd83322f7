// limit_messages.h - the wording of every refusal of a setting, in one
// place. The dialogs take no value outside the limits table
// (platform/processing/effect_params.h) and say nothing when they do not;
// the command line has to say why, so each kind of refusal has one
// sentence here, naming the setting by its dialog label.
#pragma once

#include <string>

#include "processing/effect_params.h"

namespace cli {

// "Border Percent must be from 1 to 100, not 150." Sizes in thousandths of
// an inch are shown as inches, with the resolution their limit was taken
// at.
std::string OutOfRangeMessage(const char *label, int value, ks::ParamRange range);
std::string OutOfRangeInchesMessage(const char *label, int thousandths, ks::ParamRange range, int dpi);
// "Minimum Width (8) must not be above Maximum Width (5)."
std::string OrderMessage(const char *leastLabel, int least, const char *greatestLabel, int greatest);
// A size of an effect without units given in inches.
std::string PixelsOnlyMessage(const char *label);
// A value without unit (a percentage, a count) given with one.
std::string NoUnitMessage(const char *label);
// A value that is not a number of the expected form.
std::string NotANumberMessage(const char *label, const std::string &text, const char *form);
// A key or word the effect does not know.
std::string UnknownValueMessage(const char *effect, const std::string &item);

}  // namespace cli
