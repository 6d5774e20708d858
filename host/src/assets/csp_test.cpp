/*
 * Compares whole policy strings, so directive order, source order and spacing are all part of what
 * is checked. The table covers policies that gain hashes; the last test covers the path without
 * hashes, using the host's configured policy.
 */
#include "assets/csp.h"

#include <gtest/gtest.h>

#include "app_config.h"

namespace orvek::assets {
namespace {

constexpr std::string_view HASHES[] = {"'sha256-AAAA'", "'sha256-BBBB'"};

struct PolicyCase {
  const char* name;
  std::string_view configured;
  std::string_view expected;
};

constexpr PolicyCase POLICY_CASES[] = {
    {"hashes follow 'self'", "default-src 'self'; script-src 'self'",
     "default-src 'self'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'"},
    {"'self' is added when missing", "script-src 'unsafe-eval'",
     "script-src 'unsafe-eval' 'self' 'sha256-AAAA' 'sha256-BBBB'"},
    {"script-src is added when absent", "style-src 'self' 'unsafe-inline'",
     "style-src 'self' 'unsafe-inline'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'"},
    {"style-src keeps 'unsafe-inline' alone", "style-src 'self' 'unsafe-inline'; script-src 'self'",
     "style-src 'self' 'unsafe-inline'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'"},
    {"spacing and empty directives", "  script-src   'self' ;; img-src data: ;",
     "script-src 'self' 'sha256-AAAA' 'sha256-BBBB'; img-src data:"},
};

// In the spacing row, the gap between the two semicolons and the rest after the last one contain
// no words, so just two directives remain in the output.
TEST(DocumentPolicy, AppendsScriptHashes) {
  for (const auto& c : POLICY_CASES) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(document_policy(c.configured, HASHES), c.expected);
  }
}

TEST(DocumentPolicy, WithoutHashesThePolicyIsUnchanged) {
  // The policy is still parsed and formatted again on this path, so equality holds only while the
  // constant is written in the formatter's own spacing, without a trailing semicolon.
  EXPECT_EQ(document_policy(CONTENT_SECURITY_POLICY, {}), CONTENT_SECURITY_POLICY);
  // Pins the length, so an edit that makes the policy longer or shorter must be repeated here.
  EXPECT_EQ(CONTENT_SECURITY_POLICY.size(), 158u);
}

}  // namespace
}  // namespace orvek::assets
