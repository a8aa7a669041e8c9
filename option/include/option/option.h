#pragma once

// Command-line options without allocation: count with option::Stats, parse
// with option::Parser into caller-owned arrays, print the help texts of the
// same table with option::printUsage.

#include <option/descriptor.h>
#include <option/parsed_option.h>
#include <option/parser.h>
#include <option/stats.h>
#include <option/usage.h>
