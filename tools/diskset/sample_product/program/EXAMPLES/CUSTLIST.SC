A sample script: opens the CUSTOMER table and lists it.
VIEW "CUSTOMER"
