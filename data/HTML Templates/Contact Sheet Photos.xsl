<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The contact sheets: a ruled grid of thumbnails, each with its file name and information. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="Contact%20Sheet%20Header-Footer.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:call-template name="ListPages">
      <xsl:with-param name="n" select="1"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="PhotoCell">
    <xsl:variable name="page"><xsl:call-template name="PhotoPageName"/></xsl:variable>
    <xsl:variable name="file"><xsl:call-template name="FileName"/></xsl:variable>
    <a href="{$page}"><img src="{concat($thumbPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/></a>
    <div class="name"><xsl:value-of select="$file"/></div>
    <div><xsl:call-template name="PhotoInfo"/></div>
  </xsl:template>

</xsl:stylesheet>
