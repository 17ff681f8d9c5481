/*
 * Builds the text of an action that only prints and hands it to the MessageSink. onlyPrints has to
 * hold first, because askedText takes any action but Help and Version for Explain.
 */
#include "program/printing_actions.h"

#include <optional>
#include <string>
#include <string_view>

#include "report/failure_guide.h"
#include "vocabulary/refusal.h"

namespace torvelin {
namespace {

// The guide's entry for a failure address.
std::string explainedAddress(std::string_view text, const GuideWords& words) {
  const std::optional<FailureAddress> address = parseAddress(text);
  if (!address) {
    throw Refusal("'" + std::string(text) + "' is not a failure address; one reads SSSS:OOOO, such as 0201:0102");
  }
  std::optional<std::string> entry = explainAddress(*address, words);
  // The text parsed but the guide has no entry for it, so the message shows the address as
  // addressText writes it.
  if (!entry) throw Refusal("no failure has the address " + addressText(*address));
  return *entry;
}

std::string askedText(const ProgramOptions& options, const ProgramIdentity& program, const GuideWords& words) {
  switch (options.action) {
    case ProgramAction::Help: return usageText(program);
    case ProgramAction::Version: return versionText(program);
    // The option is dereferenced unchecked, so explainAddress must be set by now.
    default: return withSystemLineEnds(explainedAddress(*options.explainAddress, words));
  }
}

}  // namespace

bool onlyPrints(const ProgramOptions& options) {
  return options.action == ProgramAction::Help || options.action == ProgramAction::Version ||
         options.action == ProgramAction::Explain;
}

void printAskedText(const ProgramOptions& options, const ProgramIdentity& program, const GuideWords& words,
                    MessageSink& messages) {
  // The whole text is built before print is called, so a refused address leaves nothing printed.
  messages.print(askedText(options, program, words));
}

}  // namespace torvelin
