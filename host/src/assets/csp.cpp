/*
 * Rewrites a policy by parsing it into directives, editing the script-src entry and formatting the
 * list again. Directive order is kept, while spacing is normalised: one space between words, "; "
 * between directives, and empty directives dropped. That applies even when there are no hashes to
 * add.
 */
#include "assets/csp.h"

#include <algorithm>
#include <vector>

namespace orvek::assets {
namespace {

constexpr std::string_view WHITESPACE = " \t\r\n\f";

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = text.find_first_not_of(WHITESPACE);
  while (start != std::string_view::npos) {
    // The last word has no whitespace after it, so find_first_of gives npos; clamping it to the
    // text's size keeps the substring length right and lets the next search end the loop.
    const std::size_t end = std::min(text.find_first_of(WHITESPACE, start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = text.find_first_not_of(WHITESPACE, end);
  }
  return words;
}

std::vector<Directive> parse(std::string_view policy) {
  std::vector<Directive> directives;
  while (!policy.empty()) {
    const std::size_t end = std::min(policy.find(';'), policy.size());
    auto words = split_words(policy.substr(0, end));
    if (!words.empty()) {
      Directive directive{std::move(words.front()), {}};
      directive.sources.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
      directives.push_back(std::move(directive));
    }
    // Skips the directive and its semicolon. For "a; b" the first pass removes two characters and
    // leaves " b"; the second finds no semicolon, and the clamp stops it from removing more than
    // is left.
    policy.remove_prefix(std::min(end + 1, policy.size()));
  }
  return directives;
}

std::string format(const std::vector<Directive>& directives) {
  std::string policy;
  for (const auto& directive : directives) {
    if (!policy.empty()) policy += "; ";
    policy += directive.name;
    for (const auto& source : directive.sources) policy += " " + source;
  }
  return policy;
}

}  // namespace

std::string document_policy(std::string_view configured, std::span<const std::string_view> script_hashes) {
  auto directives = parse(configured);
  // Returns before the search below, so a policy without script-src does not gain one when there
  // is nothing to allow.
  if (script_hashes.empty()) return format(directives);

  auto script_src = std::find_if(directives.begin(), directives.end(),
                                 [](const Directive& directive) { return directive.name == "script-src"; });
  if (script_src == directives.end()) {
    directives.push_back({"script-src", {}});
    // push_back may reallocate the vector and invalidate the old iterator, so it is taken again.
    script_src = directives.end() - 1;
  }
  auto& sources = script_src->sources;
  // A script-src directive replaces default-src for scripts, so a newly added one without 'self'
  // would block the interface's own script files.
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) sources.emplace_back("'self'");
  sources.insert(sources.end(), script_hashes.begin(), script_hashes.end());
  return format(directives);
}

}  // namespace orvek::assets
