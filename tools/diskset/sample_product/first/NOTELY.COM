#!/bin/sh
# The late-news viewer: pages the NOTELY file of its own directory.
exec more "$(dirname "$0")/NOTELY"
