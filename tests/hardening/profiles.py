"""Hypothesis profiles of the robustness tests: a modest one for the test
command, a long one selected with ZIZER_FUZZ_PROFILE=long."""

import os

from hypothesis import HealthCheck, settings

_COMMON = dict(deadline=None, print_blob=True,
               suppress_health_check=[HealthCheck.too_slow, HealthCheck.data_too_large,
                                      HealthCheck.filter_too_much])
settings.register_profile("hardening", max_examples=60, **_COMMON)
settings.register_profile("hardening-long", max_examples=1000, **_COMMON)
PROFILE = "hardening-long" if os.environ.get("ZIZER_FUZZ_PROFILE") == "long" else "hardening"
FUZZ = settings.get_profile(PROFILE)

# A call that is bounded by design ends within seconds; a test that does not
# end within this many seconds hangs.
WATCHDOG_SECONDS = 900 if PROFILE == "hardening-long" else int(os.environ.get("ZIZER_WATCHDOG", 240))
