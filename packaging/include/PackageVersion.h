// The package version the build was made as (1.0.0+git173.79ce38b): what the
// programs print for --version. The build writes its definition
// (packaging/stamp), so a new commit recompiles one file.
#pragma once

const char *packageVersion();
