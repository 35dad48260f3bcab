# The sources of the services layer (src/services), one a line, in alphabetical order.
set(services_sources
    ExpertTurn.cpp
    ExpertTurn.h
    UserAccounts.cpp
    UserAccounts.h
)
