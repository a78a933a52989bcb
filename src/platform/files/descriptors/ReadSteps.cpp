/*
 * Chains the live scopes of a thread through outer_, so its reads take their step size and
 * observer from the innermost scope and fall back to the outer one when that ends.
 */
#include "ReadSteps.h"

#include <algorithm>
#include <utility>

namespace {

thread_local ReadSteps* innermostReadSteps = nullptr;

}  // namespace

// A step of 0 becomes 1, so nextStep never stalls a read that has bytes left.
ReadSteps::ReadSteps(std::size_t step, Seen seen)
    : step_(std::max<std::size_t>(step, 1)), seen_(std::move(seen)), outer_(innermostReadSteps)
{
    innermostReadSteps = this;
}

ReadSteps::~ReadSteps()
{
    innermostReadSteps = outer_;
}

std::size_t ReadSteps::nextStep(std::size_t left)
{
    const ReadSteps* steps = innermostReadSteps;
    return steps ? std::min(left, steps->step_) : left;
}

void ReadSteps::tell(const char* data, std::size_t done, std::size_t length)
{
    if (ReadSteps* steps = innermostReadSteps; steps && steps->seen_)
        steps->seen_(data, done, length);
}
