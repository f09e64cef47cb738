<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The Column Selector's photo pages: the picture, a table of its information, and the way
     to the full-screen picture. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="Column%20Selector%20Heading%20Pages.xsl"/>
  <xsl:import href="Column%20Selector%20Footing%20Pages.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:call-template name="PhotoPages"/>
  </xsl:template>

  <xsl:template name="PhotoBody">
    <xsl:param name="file"/>
    <xsl:variable name="image" select="."/>
    <p>
      <a href="{concat($prefix, 'screen', @DirectoryID, '.html')}">
        <img class="full" src="{concat($fullPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/>
      </a>
    </p>
    <table class="info">
      <xsl:for-each select="$P/InfoColumns/InfoColumn">
        <tr>
          <th><xsl:call-template name="InfoHeading"/></th>
          <td>
            <xsl:call-template name="Lines">
              <xsl:with-param name="text">
                <xsl:call-template name="InfoValue"><xsl:with-param name="image" select="$image"/></xsl:call-template>
              </xsl:with-param>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

</xsl:stylesheet>
