/*
 * Reads one puzzle's rows from an XML file in the game folder, opening it anew on each call.
 * LoadSolution has parseRow turn a row's text into integers, then asks the caller's fits, where an
 * empty string means accepted. A bad row costs only itself; the fallback replaces an empty result
 * and is not mixed with loaded rows.
 */
#include "catalogue/solution_tables.h"

#include <sstream>

#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "catalogue/behaviour_context.h"

namespace qm {

namespace {

constexpr const char* kSolutionsFile = "data/managed/solutions.xml";

// The numbers of one row; false (and `bad` is the word) when a word is not one.
bool parseRow(const std::string& text, SolutionRow& row, std::string& bad) {
    // Line breaks and tabs separate words as well. Blank text gives an empty row and true, so
    // refusing it is up to fits.
    std::istringstream words(text);
    for (std::string w; words >> w;) {
        const std::optional<int> n = parseInt(w);
        if (!n) {
            bad = w;
            return false;
        }
        row.push_back(*n);
    }
    return true;
}

}  // namespace

std::vector<SolutionRow> LoadSolution(BehaviourContext& ctx, const std::string& scene,
                                      const std::function<std::string(const SolutionRow&)>& fits,
                                      std::vector<SolutionRow> fallback) {
    const std::string where = std::string("Solutions - ") + scene + ": ";
    std::string error;
    const std::optional<XmlDocument> doc = XmlDocument::load(ctx.core.gameDir / kSolutionsFile, &error);
    if (!doc) {
        ctx.core.log.line(where + "no table (" + error + "), the built-in one is played");
        return fallback;
    }
    const XmlNode table = doc->root().child(scene.c_str());
    std::vector<SolutionRow> rows;
    if (table) {
        int n = 0;
        for (const XmlNode& r : table.children("row")) {
            // Counts refused rows too, so the logged number is the row's place in the table, from
            // 1.
            ++n;
            SolutionRow row;
            std::string bad;
            if (!parseRow(r.text(), row, bad)) {
                ctx.core.log.line(where + "row " + std::to_string(n) + " holds \"" + bad + "\", not a number");
                continue;
            }
            if (const std::string why = fits(row); !why.empty()) {
                ctx.core.log.line(where + "row " + std::to_string(n) + " refused: " + why);
                continue;
            }
            rows.push_back(std::move(row));
        }
    }
    if (rows.empty()) {
        ctx.core.log.line(where + "no usable row in " + kSolutionsFile + ", the built-in table is played");
        return fallback;
    }
    return rows;
}

}  // namespace qm
