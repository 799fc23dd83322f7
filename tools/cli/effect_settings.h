// effect_settings.h - the seven effects as the command line names them:
// the settings of each (the processing core's parameter records, filled as
// the dialogs fill them), their defaults, the values an option takes, and
// the checks that depend on the page.
//
// An effect option is `--NAME` alone (the defaults) or `--NAME VALUES`,
// VALUES a comma-separated list of `key=value` items and bare words:
//     --dots min=1x1,max=5x5,diagonals
//     --lines vertical,length=1.5in,wall=10
//     --borders left,right,percent=20,noise=5,variance=3
// Sizes are pixels (`12`, `12px`) or, in the four effects whose dialogs have
// units, inches (`0.04in`, read as thousandths of an inch the way the
// dialogs read their edits). A size in inches becomes pixels on each page
// at the page's horizontal resolution, with the rule the effects apply to
// a record in thousandths (ks::ThousandthsToPixels: truncated, at least 1;
// a gap or variance of 0 stays 0), so the record the core gets is the one
// it would have worked with had the dialog handed it thousandths; pixels
// and inches may be mixed in one option. The limits are those of the
// dialogs (effect_params.h); the wording of a refusal is limit_messages.h's.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "processing/effect_params.h"

namespace cli {

enum class Effect { kSmooth, kLines, kBorders, kInverted, kDots, kHoles, kRedeye };
constexpr int kEffectCount = 7;

// Red-eye takes a colour and two values, not a record.
struct RedeyeSettings {
    unsigned flags = 0;  // unused; keeps the settings' shape alike
    int color = 0x282828;  // new colour, 0xRRGGBB
    int threshold = 120;   // 0 to 255
    int lightness = 100;   // 0 to 500 percent
};

// Alternatives in the order of Effect.
using EffectParams = std::variant<ks::SmoothParams, ks::LineRemoveParams, ks::BorderRemoveParams,
                                  ks::InvertedTextParams, ks::DotRemoveParams, ks::HolePunchParams, RedeyeSettings>;

// A size given in inches: the field of the effect's table it fills (and
// which of a pair), in thousandths of an inch.
struct InchSize {
    int field = 0;
    int part = 0;  // 0 the first value (a width, a least), 1 its partner
    int thousandths = 0;
};

struct EffectStep {
    Effect effect = Effect::kSmooth;
    EffectParams params;           // sizes in pixels; those in `inches` filled per page
    std::vector<InchSize> inches;
};

const char *EffectName(Effect effect);  // "smooth", "lines", ...
bool EffectOfName(const std::string &name, Effect &effect);
// Whether the effect works on 1-bit pages (all but red-eye).
bool TakesOneBitPages(Effect effect);

// The effect with its defaults: the values the dialogs open with in the
// demo and that suit a 300-dpi page; dot and hole removal use the effect's
// own defaults, worked out from the page.
EffectStep DefaultStep(Effect effect);

// Reads VALUES into `step` (which holds the defaults). Returns "" or the
// refusal. Limits that depend on the page (a size in inches against the
// pixel limit at the page's resolution) are left to CheckStepForPage.
std::string ParseEffectValues(const std::string &values, EffectStep &step);

// Whether `text`, the argument after `--NAME`, is that effect's values and
// not a file: its first item is one of the effect's keys (`key=...`) or
// words. `--NAME=VALUES` never needs the guess.
bool LooksLikeEffectValues(Effect effect, const std::string &text);

// The step for one page: its sizes in inches made pixels at `xResolution`
// (0 or below: 300 dpi, as the effects take a page that states none), then
// the checks that needed them: each size against its pixel limit, the
// order rules. Returns "" and the pixel record in `resolved`, or the
// refusal.
std::string ResolveStepForPage(const EffectStep &step, int xResolution, EffectStep &resolved);

// The text of `--help EFFECT`: every value, its range and its default.
std::string EffectHelp(Effect effect);
// One line a effect, for `--help`.
std::string EffectsSummary();

}  // namespace cli
