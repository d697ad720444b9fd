// The tests of this program show web views, after which TestMain skips the leak check.
extern "C" const bool bvtestShowsWebViews = true;
